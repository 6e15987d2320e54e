/*
 * Tests the conversions between text and numbers. TextToInt and TextToInt64 read decimal or
 * hexadecimal text with an optional sign and leading spaces. On a refused text they throw
 * EConvertError, quoting the whole text converted from Windows-1251 to UTF-8. TextToInt64 gives
 * decimal overflow its own "is beyond" message. IntToText must round-trip through TextToInt, and
 * both TrimBlanks overloads strip codes 0 to 32 from the two ends only.
 */
#include "core/number/number_text.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/code_page.h"
#include "core/errors.h"

namespace marbelo {
namespace {

struct IntCase {
  std::string text;
  std::optional<std::int32_t> value;  // nothing: the text is refused
};

class TextToIntTest : public ::testing::TestWithParam<IntCase> {};

// A case with a value must read exactly that value. A case without one must throw EConvertError,
// and the expected message is built with Cp1251ToUtf8, so Windows-1251 bytes in a refused text
// show as UTF-8.
TEST_P(TextToIntTest, ReadsOrRefusesWithTheWholeText) {
  const IntCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(TextToInt(c.text), *c.value);
    return;
  }
  try {
    TextToInt(c.text);
    FAIL() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'" + Cp1251ToUtf8(c.text) + "' is not a valid integer value");
  }
}

using namespace std::string_literals;

// Only spaces are skipped, and only in front: a leading tab, CR or LF, or any trailing blank,
// refuses the text. One sign may come before the digits or before a $, x or 0x prefix. Hexadecimal
// reads as a 32-bit pattern, so $FFFFFFFF is -1, -$FFFFFFFF is 1 and $100000000 is refused. A NUL
// ends what is read: "12\0abc" gives 12, while a leading NUL leaves nothing to read.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextToIntTest,
    ::testing::Values(IntCase{"0", 0}, IntCase{"17", 17}, IntCase{"017", 17}, IntCase{"0000000000012", 12},
                      IntCase{"   7", 7}, IntCase{"\t7", {}}, IntCase{"\r7", {}}, IntCase{"\n7", {}}, IntCase{"7 ", {}},
                      IntCase{"+5", 5}, IntCase{"-5", -5}, IntCase{" -5", -5}, IntCase{"- 5", {}}, IntCase{"+-5", {}},
                      IntCase{"--5", {}}, IntCase{"-", {}}, IntCase{"+", {}}, IntCase{"", {}}, IntCase{"   ", {}},
                      IntCase{"2147483647", 2147483647}, IntCase{"2147483648", {}}, IntCase{"-2147483648", INT32_MIN},
                      IntCase{"-2147483649", {}}, IntCase{"99999999999999999999", {}},
                      // Past 2^32 and 2^64: a number that wraps round to a small one is still too large.
                      IntCase{"4294967297", {}}, IntCase{"18446744073709551616", {}},
                      IntCase{"18446744073709551617", {}}, IntCase{"-18446744073709551617", {}},
                      IntCase{"000000000000000000018446744073709551617", {}}, IntCase{"$1F", 31}, IntCase{"x1F", 31},
                      IntCase{"X1f", 31}, IntCase{"0x1f", 31}, IntCase{"0X1f", 31}, IntCase{"$", {}}, IntCase{"x", {}},
                      IntCase{"0x", {}}, IntCase{"-$", {}}, IntCase{"$G", {}},
                      // The hexadecimal digits end at f: g is none, in either case, anywhere after the prefix.
                      IntCase{"$g", {}}, IntCase{"0xg", {}}, IntCase{"x1g", {}}, IntCase{"$fg", {}},
                      IntCase{"0XgF", {}}, IntCase{"$FFFFFFFF", -1}, IntCase{"$80000000", INT32_MIN},
                      IntCase{"$000000000000FF", 255}, IntCase{"$100000000", {}}, IntCase{"-$10", -16},
                      IntCase{"-$FFFFFFFF", 1}, IntCase{"+$10", 16}, IntCase{"-0x10", -16}, IntCase{"  $a", 10},
                      IntCase{"$ 1", {}}, IntCase{"0 x1", {}}, IntCase{"00x1", {}}, IntCase{"abc", {}},
                      IntCase{"12a", {}}, IntCase{"1 2", {}}, IntCase{"1.5", {}},
                      IntCase{"\xB9"
                              "5",
                              {}},
                      IntCase{"12\0"
                              "abc"s,
                              12},
                      IntCase{"\0"
                              "5"s,
                              {}},
                      IntCase{"$1F\0zz"s, 31}));

// Although reading stops at a NUL, the message quotes the full text, the NUL and the 7 after it
// included. The expected value is a std::string literal, so its embedded NUL takes part in the
// comparison.
TEST(TextToIntMessage, KeepsANulAndWhatFollowsIt) {
  try {
    TextToInt(
        "\0"
        "7"s);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(),
              "'\0"
              "7' is not a valid integer value"s);
  }
}

// what() is compared as a C string, so this checks that the UTF-8 message is also what the
// standard exception interface returns.
TEST(TextToIntMessage, ShowsCyrillicAsUtf8) {
  try {
    TextToInt("\xEF\xF0\xE8");  // "при" in Windows-1251
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'\xD0\xBF\xD1\x80\xD0\xB8' is not a valid integer value");
  }
}

// The command line's wide numbers: the same rules in 64 bits, and a decimal
// number beyond them named as such.
TEST(TextToInt64, ReadsSixtyFourBitsByTheSameRules) {
  // Both 64-bit bounds are read, in decimal and in hexadecimal. Hexadecimal reads as a 64-bit
  // pattern, so 0xFFFFFFFFFFFFFFFF is -1. 2147483648 shows that the wide reader accepts a number
  // TextToInt refuses.
  const struct {
    const char* text;
    std::int64_t value;
  } read[] = {
      {"1600000000009", 1600000000009},    {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN}, {"  +42", 42},
      {"00000000000000000000000017", 17},  {"$7FFFFFFFFFFFFFFF", INT64_MAX},
      {"0xFFFFFFFFFFFFFFFF", -1},          {"-$10", -16},
      {"2147483648", 2147483648},
  };
  for (const auto& c : read) EXPECT_EQ(TextToInt64(c.text), c.value) << c.text;

  // Decimal overflow in either direction names the bound it passed, but only for a text that is
  // otherwise a valid decimal number. A trailing x, a 17-digit hexadecimal text, a trailing blank
  // or an empty text gets the ordinary conversion message.
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"9223372036854775808", "'9223372036854775808' is beyond 9223372036854775807, the largest number counted"},
      {"-9223372036854775809", "'-9223372036854775809' is beyond -9223372036854775808, the smallest number counted"},
      {"99999999999999999999999",
       "'99999999999999999999999' is beyond 9223372036854775807, the largest number counted"},
      {"99999999999999999999x", "'99999999999999999999x' is not a valid integer value"},
      {"$10000000000000000", "'$10000000000000000' is not a valid integer value"},
      {"12 ", "'12 ' is not a valid integer value"},
      {"", "'' is not a valid integer value"},
  };
  for (const auto& c : refused) {
    try {
      TextToInt64(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // The window's 32 bits keep the platform's one message.
  EXPECT_THROW(TextToInt("2147483648"), EConvertError);
}

// The round trip covers both 32-bit ends and 65536, tying IntToText's output to what TextToInt
// reads back.
TEST(IntToText, IsPlainDecimal) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(42), "42");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(2147483647), "2147483647");
  EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
  for (std::int32_t v : {INT32_MIN, -100, -1, 0, 1, 65536, INT32_MAX}) EXPECT_EQ(TextToInt(IntToText(v)), v);
}

// Codes 127 and 160 are above 32 and are kept, and blanks between other characters are never
// removed.
TEST(TrimBlanks, RemovesCodesUpTo32AtBothEndsOnly) {
  EXPECT_EQ(TrimBlanks("  7\t"), "7");
  EXPECT_EQ(TrimBlanks("\x01\x1F 1 2 \r\n"), "1 2");
  EXPECT_EQ(TrimBlanks(" \x7F\xA0 "), "\x7F\xA0");
  EXPECT_EQ(TrimBlanks("\0a\0"s), "a");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(TrimBlanks(""), "");
}

// The wide overload keeps the same bound of 32, so Unicode spaces above it survive. The NUL case
// passes the length 3 explicitly, because a wide_string_view from a literal alone would end at the
// first NUL.
TEST(TrimBlanks, TheSameRuleOnAWideText) {
  EXPECT_EQ(TrimBlanks(std::wstring_view(L"  [ \x0421\x043E\x0437\x0434\x0430\x0442\x044C ]\t")),
            L"[ \x0421\x043E\x0437\x0434\x0430\x0442\x044C ]");
  EXPECT_EQ(TrimBlanks(std::wstring_view(L"\x01\x1F 1 2 \r\n")), L"1 2");
  EXPECT_EQ(TrimBlanks(std::wstring_view(L" \x7F\xA0\x2003 ")), L"\x7F\xA0\x2003");  // no-break and em spaces stay
  EXPECT_EQ(TrimBlanks(std::wstring_view(L"\0a\0", 3)), L"a");
  EXPECT_EQ(TrimBlanks(std::wstring_view(L" \t ")), L"");
  EXPECT_EQ(TrimBlanks(std::wstring_view(L"")), L"");
}

}  // namespace
}  // namespace marbelo
