/*
 * Classifies the authority of an address typed without a scheme. HostOf first drops any user name
 * and password before the last "@" and splits off a port, marking the result invalid when the port
 * is not one to five digits. IsHostAuthority and IsNumericOrLocalHost both start from that host
 * and test it against the shapes below: a bracketed IPv6 address, "localhost", four dotted
 * numbers, or a dotted name.
 */
#include "core/address/host_shape.h"

#include <algorithm>

#include "core/ascii_classes.h"

namespace marbelo {
namespace {

// An empty text is never all digits, so an empty label or port fails.
bool AllDigits(TextView text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit<char>); }

bool IsHostCharacter(char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || IsBeyondAscii(c);
}

bool IsDottedQuad(TextView name) {
  int parts = 0;
  for (std::size_t start = 0; start <= name.size(); ++parts) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    if (!AllDigits(name.substr(start, dot - start))) return false;
    start = dot + 1;
  }
  return parts == 4;
}

// A loose test: at least one colon, and only hex digits, colons and dots between the brackets.
bool IsBracketedIpv6(TextView host) {
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  const TextView inside = host.substr(1, host.size() - 2);
  return inside.find(':') != TextView::npos &&
         std::all_of(inside.begin(), inside.end(), [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; });
}

// Compares without ASCII case, as "|0x20" lowers letters, and accepts one trailing dot, so
// "LocalHost." matches.
bool IsLocalhost(TextView host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  constexpr TextView kLocalhost = "localhost";
  return host.size() == kLocalhost.size() &&
         std::equal(host.begin(), host.end(), kLocalhost.begin(),
                    [](char a, char b) { return (IsLetter(a) ? static_cast<char>(a | 0x20) : a) == b; });
}

// The host of an authority, without a user name, a password and a port;
// whether it had a port.
struct HostPart {
  TextView Host;
  bool Port = false;
  bool Valid = true;
};

// Only a colon after the last "]" starts a port, so "[::1]" keeps its colons and "[::1]:80" loses
// ":80". "me@nas:8080" gives host "nas" with a port.
HostPart HostOf(TextView authority) {
  TextView host = authority;
  if (const std::size_t at = host.rfind('@'); at != TextView::npos) host.remove_prefix(at + 1);
  const std::size_t bracket = host.rfind(']');
  if (const std::size_t colon = host.rfind(':');
      colon != TextView::npos && (bracket == TextView::npos || colon > bracket)) {
    const TextView digits = host.substr(colon + 1);
    if (!AllDigits(digits) || digits.size() > 5) return {host, false, false};
    return {host.substr(0, colon), true, true};
  }
  return {host, false, true};
}

}  // namespace

bool IsHostAuthority(TextView authority) {
  const HostPart part = HostOf(authority);
  TextView host = part.Host;
  if (!part.Valid || host.empty()) return false;
  if (IsBracketedIpv6(host) || IsLocalhost(host)) return true;
  if (host[0] == '.' || !std::all_of(host.begin(), host.end(), IsHostCharacter)) return false;
  if (part.Port) return true;
  // One trailing dot is dropped; a host such as "h.." still ends in a dot and fails below.
  if (host.ends_with('.')) host.remove_suffix(1);  // a fully qualified "h.example."
  const std::size_t dot = host.rfind('.');
  if (dot == TextView::npos || dot + 1 == host.size()) return false;
  // "h.example" passes on its letter; "2019.05" fails here, being no dotted quad.
  return IsLetter(host[dot + 1]) || IsBeyondAscii(host[dot + 1]) || IsDottedQuad(host);
}

// The port is allowed but not needed here.
bool IsNumericOrLocalHost(TextView authority) {
  const HostPart part = HostOf(authority);
  return part.Valid && (IsDottedQuad(part.Host) || IsBracketedIpv6(part.Host) || IsLocalhost(part.Host));
}

}  // namespace marbelo
