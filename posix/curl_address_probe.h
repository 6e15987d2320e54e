#pragma once
#include <memory>
#include <string>

#include "core/series_end/address_probe.h"

namespace marbelo::posix {

// The address probe on libcurl: one easy handle for the run, whose
// connection is kept alive between requests (at most one held). Proxies
// are libcurl's own reading of http_proxy, https_proxy, all_proxy and
// no_proxy. TLS is always verified, against the certificate authorities
// the curl tool would use: CURL_CA_BUNDLE, else SSL_CERT_DIR and
// SSL_CERT_FILE, else libcurl's built-in system bundle.
class CurlAddressProbe final : public AddressProbe {
 public:
  // Throws Error for settings CheckProbeSettings refuses, or when libcurl
  // cannot be set up as asked (one too old for the options it needs).
  explicit CurlAddressProbe(const ProbeSettings& settings);
  ~CurlAddressProbe() override;
  CurlAddressProbe(const CurlAddressProbe&) = delete;
  CurlAddressProbe& operator=(const CurlAddressProbe&) = delete;

  ProbeAnswer Ask(const std::string& address, int requestsAllowed) override;

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace marbelo::posix
