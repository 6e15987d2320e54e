#pragma once
#include "core/text.h"

namespace marbelo {

// Whether the authority of an address without a scheme (the text before its
// first "/") reads as a host, as an address bar takes one: a dotted name
// whose last label starts with a letter ("h.example", "пример.рф";
// "2019.05" is a folder), four numbers, "localhost", an IPv6 address in
// brackets, or any name with a port ("nas:8080"); a user name and a
// password may come before it.
bool IsHostAuthority(TextView authority);

// Whether that host is one clients reach with http:// when no scheme is
// given, as curl, wget and browsers do: four numbers, an IPv6 address in
// brackets, or "localhost".
bool IsNumericOrLocalHost(TextView authority);

}  // namespace marbelo
