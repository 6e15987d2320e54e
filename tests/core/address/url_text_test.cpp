// The command line's link texts: what may stand in an address, and what a
// page shows.
#include <gtest/gtest.h>

#include <string>

#include "core/address/url_text.h"

namespace marbelo {
namespace {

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
