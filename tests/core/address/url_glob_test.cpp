// Address patterns as curl's URL globbing reads them: each expansion in
// order, the count known beforehand, and each refusal with its position.
// The expected addresses are the ones curl 7.88 gave for the same patterns.
#include "core/address/url_glob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace marbelo {
namespace {

std::vector<std::string> Expand(const std::string& pattern) {
  const UrlGlob glob(pattern);
  std::vector<std::string> addresses;
  UrlGlob::Addresses each(glob);
  do {
    addresses.emplace_back(each.Current());
  } while (each.Next());
  EXPECT_EQ(glob.Count(), addresses.size()) << pattern;
  return addresses;
}

struct ExpansionCase {
  std::string pattern;
  std::vector<std::string> addresses;
};

TEST(UrlGlob, ExpandsAsCurlDoes) {
  const ExpansionCase cases[] = {
      {"http://h/p.jpg", {"http://h/p.jpg"}},
      {"p[1-3]", {"p1", "p2", "p3"}},
      // The width of the first number's text is every number's least width.
      {"p[08-10]", {"p08", "p09", "p10"}},
      {"p[8-010]", {"p8", "p9", "p10"}},
      {"[000-5:2]", {"000", "002", "004"}},
      {"p[1-10:4]", {"p1", "p5", "p9"}},
      {"[1-4:3]", {"1", "4"}},
      {"[5-5:1]", {"5"}},
      {"[18446744073709551614-18446744073709551615]", {"18446744073709551614", "18446744073709551615"}},
      // The number after "-" and the step may follow blanks; the step a "+".
      {"[1- 2]", {"1", "2"}},
      {"[1-\t2]", {"1", "2"}},
      {"[1-2:\n1]", {"1", "2"}},
      {"[1-3: +2]", {"1", "3"}},
      {"[x-z:2]", {"x", "z"}},
      {"[A-C]", {"A", "B", "C"}},
      {"[Y-b]", {"Y", "Z", "[", "\\", "]", "^", "_", "`", "a", "b"}},
      // From a letter to any character up to 25 further on: all 26 letters, or into the signs.
      {"[a-z]", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                 "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"}},
      {"[A-Z:5]", {"A", "F", "K", "P", "U", "Z"}},
      {"a[z-~]", {"az", "a{", "a|", "a}", "a~"}},
      {"a[Z-]]", {"aZ", "a[", "a\\", "a]"}},
      {"{one,two,three}", {"one", "two", "three"}},
      {"{a}", {"a"}},
      {"{a,}", {"a", ""}},
      {"{,}", {"", ""}},
      {"c[1-2]/p[08-10]{a,b}",
       {"c1/p08a", "c1/p08b", "c1/p09a", "c1/p09b", "c1/p10a", "c1/p10b", "c2/p08a", "c2/p08b", "c2/p09a", "c2/p09b",
        "c2/p10a", "c2/p10b"}},
      // A backslash keeps [ ] { } literal; in a set, any character.
      {"\\[1-2\\]", {"[1-2]"}},
      {"\\{a\\}", {"{a}"}},
      {"a\\,b\\c", {"a\\,b\\c"}},
      {"{a\\,b,c\\}d}", {"a,b", "c}d"}},
      {"{a\\\\,b}", {"a\\", "b"}},
      // "[]" and bracketed IPv6 addresses are no globs.
      {"p[]", {"p[]"}},
      {"[]x[1-2]", {"[]x1", "[]x2"}},
      {"http://[::1]:8080/[1-2].jpg", {"http://[::1]:8080/1.jpg", "http://[::1]:8080/2.jpg"}},
      {"http://[fe80::1%25eth0]/[::ffff:1.2.3.4]/[1:2:3:4:5:6:7:8]",
       {"http://[fe80::1%25eth0]/[::ffff:1.2.3.4]/[1:2:3:4:5:6:7:8]"}},
      {"[fe80::1%25abcdefghijklmno][fe80::1%a:b]", {"[fe80::1%25abcdefghijklmno][fe80::1%a:b]"}},
  };
  for (const ExpansionCase& c : cases) {
    EXPECT_EQ(Expand(c.pattern), c.addresses) << c.pattern;
  }
}

TEST(UrlGlob, CountsUpToTwoToTheSixtyThird) {
  EXPECT_EQ(UrlGlob("[1-4294967296]/[1-2147483648]").Count(), std::uint64_t{1} << 63);
  EXPECT_EQ(UrlGlob("[0-9223372036854775807]").Count(), std::uint64_t{1} << 63);
  EXPECT_EQ(UrlGlob("[0-18446744073709551615:2]").Count(), std::uint64_t{1} << 63);
}

struct RefusalCase {
  std::string pattern;
  std::size_t position;
  std::string what;
};

TEST(UrlGlob, RefusesWhereCurlDoesSayingWhereAndWhy) {
  const std::string hundredSets = [] {
    std::string sets;
    for (int i = 0; i < 100; ++i) sets += "{a}";
    return sets;
  }();
  const RefusalCase cases[] = {
      {"p[1-", 5, "expected a number after '-'"},
      {"p[10-1]", 6, "the range runs from high to low"},
      {"p[1-10:0]", 8, "the step is 0"},
      {"[1-3:5]", 6, "the step is larger than the range"},
      {"[5-5:2]", 6, "the step is larger than the range"},
      {"[a-9]", 4, "the range runs from high to low"},
      {"[1-a]", 4, "expected a number after '-'"},
      {"[A-c]", 4, "a range of letters spans at most 26 characters"},
      {"[a-{]", 4, "a range of letters spans at most 26 characters"},
      {"[a-", 4, "expected a character after '-'"},
      {"[1-\n2]", 4, "expected a number after '-'"},
      {"[1-\r2]", 4, "expected a number after '-'"},
      // No IPv6 address: read as a range.
      {"[1::2::3]", 3, "expected '-' after the range's first number"},
      {"[fe80::1%25abcdefghijklmnop]", 3, "expected '-' after the range's first letter"},
      {"[fe80::1%a b]", 3, "expected '-' after the range's first letter"},
      {"[fe80::1%]", 3, "expected '-' after the range's first letter"},
      {"[c-a]", 4, "the range runs from high to low"},
      {"[1]", 3, "expected '-' after the range's first number"},
      {"[ab]", 3, "expected '-' after the range's first letter"},
      {"[1-3x]", 5, "expected ']' to close the range"},
      {"[1-3:2", 7, "expected ']' to close the range"},
      {"[1-3:x]", 6, "expected a step after ':'"},
      {"[1-+2]", 4, "expected a number after '-'"},
      {"x[-3]", 3, "a range starts with a digit or a letter"},
      {"[ 1-2]", 2, "a range starts with a digit or a letter"},
      {"[1:2]", 3, "expected '-' after the range's first number"},
      {"[99999999999999999999-1]", 2, "a number past 18446744073709551615"},
      {"\\[1-2]", 6, "unmatched ']'"},
      {"a}b", 2, "unmatched '}'"},
      {"{a,{b}}", 4, "a set cannot hold a '{'"},
      {"{a[1-2]}", 3, "a set cannot hold a '['"},
      {"{a]b}", 3, "unmatched ']' in a set"},
      {"x{}", 3, "the set is empty"},
      {"x{a,b", 2, "'{' is not closed"},
      {"{a,b\\}", 1, "'{' is not closed"},
      {hundredSets, 298, "more than 99 parts (globs and the texts between them)"},
      {"[1-4294967296]/[1-2147483649]", 16, "more than 2^63 addresses"},
      {"[0-9223372036854775808]", 1, "more than 2^63 addresses"},
  };
  for (const RefusalCase& c : cases) {
    try {
      UrlGlob glob(c.pattern);
      ADD_FAILURE() << c.pattern << " taken";
    } catch (const BadPattern& e) {
      EXPECT_EQ(e.Position(), c.position) << c.pattern;
      EXPECT_EQ(e.What(), c.what) << c.pattern;
      EXPECT_EQ(e.Message(), "bad pattern at position " + std::to_string(c.position) + ": " + c.what);
    }
  }
}

}  // namespace
}  // namespace marbelo
