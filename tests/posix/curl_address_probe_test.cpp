// The address probe on libcurl against the series server, natively.
#include "posix/curl_address_probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/address_probe_contract.h"

namespace marbelo::test {
namespace {

// The tests talk to 127.0.0.1 only: a proxy of the machine's user stays out
// of it, except where a test sets its own.
const bool kNoProxies = [] {
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
    ::unsetenv(name);
  }
  for (const char* name : {"CURL_CA_BUNDLE", "SSL_CERT_FILE", "SSL_CERT_DIR"}) ::unsetenv(name);
  return true;
}();

// An environment variable set while it lives, as it was after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

// libcurl's error texts (its error buffer, as the curl tool prints them).
const ProbeFailureWords& FailureWords() {
  static const ProbeFailureWords words{
      .unresolved = "Could not resolve host: nowhere.invalid",
      .refused = "Couldn't connect to server",
      .timeout = "timed out",
      .untrusted = "SSL certificate problem: unable to get local issuer certificate",
      .wrongName = "SSL: no alternative certificate subject name matches target host name 'localhost'",
      .notHttp = "Protocol \"ftp\" not supported",
  };
  return words;
}

// As a user of the curl tool gives it a certificate authority.
TrustedTestAuthority::TrustedTestAuthority(const std::filesystem::path& authority)
    : state_(std::make_shared<ScopedVariable>("CURL_CA_BUNDLE", authority.string())) {}
TrustedTestAuthority::~TrustedTestAuthority() = default;

using CurlProbe = ::testing::Types<posix::CurlAddressProbe>;
INSTANTIATE_TYPED_TEST_SUITE_P(Curl, AddressProbeContract, CurlProbe);

namespace {

using CurlProbeTest = AddressProbeContract<posix::CurlAddressProbe>;

TEST_F(CurlProbeTest, GoesThroughTheProxyTheEnvironmentNames) {
  const ScopedVariable proxy("http_proxy", "http://127.0.0.1:" + std::to_string(server.HttpPort()));
  const auto probe = Make();
  // The proxy, not this machine, would resolve the name: the series server
  // answers by the path of the whole address it is sent.
  EXPECT_EQ(probe->Ask("http://series.invalid" + At("s-3/01.jpg"), 64).Status, 200);
  EXPECT_EQ(Counts()["proxied"], "1");
  const ScopedVariable bypass("no_proxy", "series.invalid");
  const auto direct = Make();
  EXPECT_NE(Failure(*direct, "http://series.invalid" + At("s-3/01.jpg")).find("Could not resolve host"),
            std::string::npos);
}

// A certificate for an address (subjectAltName iPAddress) matches it. (Not
// on Wine, whose WinHTTP matches names only.)
TEST_F(CurlProbeTest, VerifiesACertificateForAnAddress) {
  const TrustedTestAuthority trust(server.Authority());
  EXPECT_EQ(Make()->Ask(server.Https(At("s-3/02.jpg"), "127.0.0.1"), 64).Status, 200);
}

TEST_F(CurlProbeTest, TakesTheCertificateFileTheEnvironmentNames) {
  const std::string address = server.Https(At("s-3/01.jpg"));
  ExpectCause(Failure(*Make(), address), address, FailureWords().untrusted);  // the system's authorities only
  {
    const ScopedVariable file("SSL_CERT_FILE", server.Authority().string());
    EXPECT_EQ(Make()->Ask(address, 64).Status, 200);
  }
  // CURL_CA_BUNDLE comes first, as for the curl tool.
  const ScopedVariable bundle("CURL_CA_BUNDLE", "/nonexistent/ca.pem");
  const ScopedVariable file("SSL_CERT_FILE", server.Authority().string());
  ExpectCause(Failure(*Make(), address), address, "error setting certificate");
}

}  // namespace
}  // namespace marbelo::test
