#include "core/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace marbelo {
namespace {

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(CodePage, EveryByteSurvivesTheWayThroughUtf16AndUtf8) {
  const std::string bytes = AllBytes();
  const std::u16string utf16 = Cp1251ToUtf16(bytes);
  ASSERT_EQ(utf16.size(), 256u);
  EXPECT_EQ(Utf16ToCp1251(utf16, Unmappable::Question), bytes);
  EXPECT_EQ(Utf16ToCp1251(utf16, Unmappable::QuestionPerUnit), bytes);
  EXPECT_EQ(Utf16ToCp1251(utf16, Unmappable::HtmlReference), bytes);
  EXPECT_EQ(Utf8ToUtf16(Cp1251ToUtf8(bytes)), utf16);
}

TEST(CodePage, BytesMeanTheirWindows1251Characters) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  for (const Case& c : {Case{0x00, u'\0'}, Case{0x41, u'A'}, Case{0x7F, 0x7F}, Case{0x80, u'\u0402'},
                        Case{0x88, u'\u20AC'}, Case{0x98, 0x98}, Case{0x99, u'\u2122'}, Case{0xA0, u'\u00A0'},
                        Case{0xA8, u'\u0401'}, Case{0xB8, u'\u0451'}, Case{0xB9, u'\u2116'}, Case{0xBF, u'\u0457'},
                        Case{0xC0, u'\u0410'}, Case{0xDF, u'\u042F'}, Case{0xE0, u'\u0430'}, Case{0xFF, u'\u044F'}}) {
    EXPECT_EQ(Cp1251ToUtf16(std::string(1, static_cast<char>(c.byte))), std::u16string(1, c.character)) << int{c.byte};
  }
  EXPECT_EQ(Cp1251ToUtf8("\xEF\xF0\xE8 \xB9"), "\xD0\xBF\xD1\x80\xD0\xB8 \xE2\x84\x96");  // "при №"
}

TEST(CodePage, CharactersOutsideTheCodePage) {
  struct Case {
    std::u16string text;
    std::string question, perUnit, reference;
  };
  for (const Case& c : {
           Case{u"a\u00E9b", "a?b", "a?b", "a&#233;b"}, Case{u"\u4E2D\u0416", "?\xC6", "?\xC6", "&#20013;\xC6"},
           Case{u"\u0081", "?", "?", "&#129;"},                  // a C1 control: byte 0x81 is another character
           Case{u"x\U0001F600y", "x?y", "x??y", "x&#128512;y"},  // one character, one reference
           Case{std::u16string{u'a', char16_t{0xD83D}}, "a?", "a?", "a&#65533;"},  // a high surrogate alone
           Case{std::u16string{char16_t{0xDE00}, u'b'}, "?b", "?b", "&#65533;b"},  // a low surrogate alone
       }) {
    EXPECT_EQ(Utf16ToCp1251(c.text, Unmappable::Question), c.question) << c.reference;
    EXPECT_EQ(Utf16ToCp1251(c.text, Unmappable::QuestionPerUnit), c.perUnit) << c.reference;
    EXPECT_EQ(Utf16ToCp1251(c.text, Unmappable::HtmlReference), c.reference);
  }
  // Unit for unit, the text keeps its length whatever it holds.
  const std::u16string mixed = u"\u0416\U0001F600/" + std::u16string(1, char16_t{0xD800}) + u".\u00E9";
  EXPECT_EQ(Utf16ToCp1251(mixed, Unmappable::QuestionPerUnit).size(), mixed.size());
}

TEST(Utf8ToUtf16, DecodesWellFormedText) {
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(Utf8ToUtf16("Cannot create file"), u"Cannot create file");
  EXPECT_EQ(Utf8ToUtf16("\xC2\x80\xD0\x96\xDF\xBF"), u"\u0080\u0416\u07FF");
  EXPECT_EQ(Utf8ToUtf16("\xE0\xA0\x80\xE2\x82\xAC\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"),
            u"\u0800\u20AC\uD7FF\uE000\uFFFF");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"), u"\U00010000\U0001F600\U0010FFFF");
}

TEST(Utf8ToUtf16, ReplacesEachBrokenSequenceAndReadsOnAfterIt) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  for (const Case& c : {
           Case{"stray continuation",
                "a\x80"
                "b",
                u"a\uFFFDb"},
           Case{"cut short at the end", "a\xE2\x82", u"a\uFFFD"},
           Case{"cut short by an ASCII byte",
                "\xF0\x9F\x98"
                "A",
                u"\uFFFDA"},
           Case{"bad second byte read again", "\xE2(\xA1", u"\uFFFD(\uFFFD"},
           Case{"overlong two bytes", "\xC0\x80", u"\uFFFD\uFFFD"},
           Case{"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
           Case{"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
           Case{"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
           Case{"never a lead byte",
                "\xF5\xFF"
                "z",
                u"\uFFFD\uFFFDz"},
       }) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
  }
}

TEST(Utf16ToUtf8, TakesAPairAsOneCharacterAndAHalfAsAReplacement) {
  EXPECT_EQ(Utf16ToUtf8(u"a\u0416\u20AC\U0001F600\U0010FFFF"), "a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', char16_t(0xD83D), u'b', char16_t(0xDE00)}),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(u"\u0436\U0001F600")), u"\u0436\U0001F600");
}

TEST(Utf8Length, CountsCharactersABrokenSequenceAsOne) {
  EXPECT_EQ(Utf8Length(""), 0u);
  EXPECT_EQ(Utf8Length("\xC3\xA9\xC3\xA9\xC3\xA9]"), 4u);
  EXPECT_EQ(Utf8Length("\xF0\x9F\x98\x80{"), 2u);
  EXPECT_EQ(Utf8Length("\xE2\x82"
                       "a\x80"),
            3u);
}

}  // namespace
}  // namespace marbelo
