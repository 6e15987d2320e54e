// The address probe on WinHTTP against the series server, under Wine: the
// server runs around this program (CTest starts it), on the same machine's
// loopback address.
#include "win32/winhttp_address_probe.h"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/address_probe_contract.h"
#include "tests/support/read_file.h"

namespace marbelo::test {

// WinHTTP's error texts. Wine's WinHTTP refuses every certificate with one
// error, ERROR_WINHTTP_SECURE_CHANNEL_ERROR, and tells the status callback
// nothing; Windows says ERROR_WINHTTP_SECURE_FAILURE and gives the reasons.
const ProbeFailureWords& FailureWords() {
  static const ProbeFailureWords words{
      .unresolved = "The server name or address could not be resolved",
      .refused = "A connection with the server could not be established",
      .timeout = "The operation timed out",
      .untrusted = "An error occurred in the secure channel support",
      .wrongName = "An error occurred in the secure channel support",
      .notHttp = "The URL does not use a recognized protocol",
  };
  return words;
}

// The test authority in the user's root store of this program's own Wine
// prefix while it lives: trusted by the system, as an administrator would
// make a company's authority trusted.
TrustedTestAuthority::TrustedTestAuthority(const std::filesystem::path& authority) {
  const std::string pem = ReadWholeFile(authority);
  DWORD size = 0;
  if (pem.empty() || !::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                             nullptr, &size, nullptr, nullptr)) {
    throw std::runtime_error("cannot read the test authority " + authority.string());
  }
  std::vector<BYTE> der(size);
  ::CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                         nullptr, nullptr);
  const HCERTSTORE store = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (store == nullptr)
    throw std::runtime_error("cannot open the root store: error " + std::to_string(::GetLastError()));
  PCCERT_CONTEXT added = nullptr;
  if (!::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_REPLACE_EXISTING,
                                          &added)) {
    const DWORD error = ::GetLastError();
    ::CertCloseStore(store, 0);
    throw std::runtime_error("cannot add the test authority: error " + std::to_string(error));
  }
  // Written through to the registry now, where a chain engine made later reads it.
  ::CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
  state_ = std::shared_ptr<void>(const_cast<CERT_CONTEXT*>(added), [store](void* context) {
    ::CertDeleteCertificateFromStore(static_cast<PCCERT_CONTEXT>(context));
    ::CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    ::CertCloseStore(store, 0);
  });
}
TrustedTestAuthority::~TrustedTestAuthority() = default;

using WinHttpProbe = ::testing::Types<win::WinHttpAddressProbe>;
INSTANTIATE_TYPED_TEST_SUITE_P(WinHttp, AddressProbeContract, WinHttpProbe);

}  // namespace marbelo::test
