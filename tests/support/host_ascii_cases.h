#pragma once
// Hosts beyond ASCII and the ASCII forms clients look them up by, for the
// test of each platform's conversion. The forms are UTS #46's
// non-transitional ones; Python's "idna" codec gives the same for all but
// "faß.de", which it maps to "fass.de" as IDNA 2003 did.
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
    {"faß.de", "xn--fa-hia.de"},
    {"ex_ample.рф", "ex_ample.xn--p1ai"},
};

// A label of 60 "ä": longer than the 63 characters DNS takes once in Punycode.
inline std::string LabelTooLong() {
  std::string host;
  for (int i = 0; i < 60; ++i) host += "ä";
  return host + ".example";
}

}  // namespace marbelo::test
