// The command line's link texts: where a copied address's number is, what
// may stand in an address, and what a page shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/address_counter.h"
#include "core/url_text.h"

namespace marbelo {

void PrintTo(const CounterParts& parts, std::ostream* out) {
  *out << "{" << parts.Folder << " | " << parts.Number << " | " << parts.Extension << "}";
}

namespace {

TEST(SplitAtCounter, TheLastRunOfDigitsInThePath) {
  const struct {
    const char* address;
    std::optional<CounterParts> parts;
  } cases[] = {
      {"http://h/p/017.jpg", CounterParts{"http://h/p/", "017", ".jpg"}},
      {"pics/017.jpg", CounterParts{"pics/", "017", ".jpg"}},  // no scheme: the whole text is the path
      {"see http://h/p/5.jpg", CounterParts{"see http://h/p/", "5", ".jpg"}},
      {"h7:8080/p/x", CounterParts{"h7:", "8080", "/p/x"}},  // "h7:" reads as a scheme
      {"http://h/p/017%2", CounterParts{"http://h/p/017%", "2", ""}},  // no escape without two hex digits
      {"http://h/p/017%41", CounterParts{"http://h/p/", "017", "%41"}},
      {"http://h/p/%3017", CounterParts{"http://h/p/%30", "17", ""}},
      {"http://h/p/v2/%E2%80%94", CounterParts{"http://h/p/v", "2", "/%E2%80%94"}},
      {"mailto:a5@h", CounterParts{"mailto:a", "5", "@h"}},
      {"http://h123/", std::nullopt},
      {"http://h/p/%E2%80%94.jpg", std::nullopt},
      {"http://h/p/a.jpg?n=1#2", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitAtCounter(c.address), c.parts) << c.address;
}

TEST(CopiedNumberWidth, OnlyLeadingZerosKeepTheLength) {
  EXPECT_EQ(CopiedNumberWidth("017"), 3u);
  EXPECT_EQ(CopiedNumberWidth("00"), 2u);
  EXPECT_EQ(CopiedNumberWidth("0"), 1u);
  EXPECT_EQ(CopiedNumberWidth("170"), 1u);
}

TEST(PercentEncoded, EncodesWhatMayNotStandInAnAddressAndNothingElse) {
  EXPECT_EQ(PercentEncoded(" \t\r\n\x01\x7F\"<>\\^`{|}"), "%20%09%0D%0A%01%7F%22%3C%3E%5C%5E%60%7B%7C%7D");
  EXPECT_EQ(PercentEncoded("\xD1\x84\xF0\x9F\x98\x80\xFF"), "%D1%84%F0%9F%98%80%FF");
  const std::string kept = "http://u:p@h:8/a-b._~!$&'()*+,;=:@[]/?q=%20#f%";
  EXPECT_EQ(PercentEncoded(kept), kept);
}

TEST(HtmlText, EscapesMarkupAndNamesEveryOtherCharacterByItsNumber) {
  EXPECT_EQ(HtmlText("a&b<c>d\"e'"), "a&amp;b&lt;c&gt;d\"e'");
  EXPECT_EQ(HtmlText("\xD0\xB6\xF0\x9F\x98\x80"), "&#1078;&#128512;");
  EXPECT_EQ(HtmlText("\xFF"), "&#65533;");  // a byte that is no UTF-8
}

}  // namespace
}  // namespace marbelo
