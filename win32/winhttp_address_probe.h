#pragma once
#include <memory>
#include <string>

#include "core/series_end/address_probe.h"

namespace marbelo::win {

// The address probe on WinHTTP, the system's own client: one session and
// one connection handle for the run, whose connection WinHTTP keeps alive
// between requests. The proxy is the system's: WinHTTP's automatic proxy
// (the user's settings, auto-detection and configuration scripts) where the
// system has it (Windows 8.1 on); before that the proxy the user set in the
// Internet options, else WinHTTP's own setting (netsh winhttp). TLS is
// verified by the system against its trusted authorities; redirects are
// followed here, within the site (AskFollowing).
class WinHttpAddressProbe final : public AddressProbe {
 public:
  // Throws Error for settings CheckProbeSettings refuses, or when WinHTTP
  // cannot open a session.
  explicit WinHttpAddressProbe(const ProbeSettings& settings);
  ~WinHttpAddressProbe() override;
  WinHttpAddressProbe(const WinHttpAddressProbe&) = delete;
  WinHttpAddressProbe& operator=(const WinHttpAddressProbe&) = delete;

  ProbeAnswer Ask(const std::string& address, int requestsAllowed) override;

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace marbelo::win
