#pragma once
// Hosts beyond ASCII and the ASCII forms clients look them up by, which
// every platform's conversion gives: UTS #46's forms, and Python's "idna"
// codec's. (Where the two part, as for "faß.de", each platform's test says
// what its system does.)
#include <string>

namespace marbelo::test {

struct HostAsciiCase {
  const char* host;
  const char* ascii;
};

inline constexpr HostAsciiCase kHostAsciiCases[] = {
    {"пример.испытание", "xn--e1afmkfd.xn--80akhbyknj4f"},
    {"ПРИМЕР.Испытание", "xn--e1afmkfd.xn--80akhbyknj4f"},
    {"пример\u3002испытание", "xn--e1afmkfd.xn--80akhbyknj4f"},  // an ideographic full stop
    {"bücher.example", "xn--bcher-kva.example"},
    {"ex_ample.рф", "ex_ample.xn--p1ai"},
};

// A label of 60 "ä": longer than the 63 characters DNS takes once in Punycode.
inline std::string LabelTooLong() {
  std::string host;
  for (int i = 0; i < 60; ++i) host += "ä";
  return host + ".example";
}

}  // namespace marbelo::test
