/*
 * Tests CheckNumberText, which trims codes 0 to 32 from both ends of a field's text and then
 * classes it as Blank, a 32-bit Number or Invalid. Also tests SpinnerPosition, which turns a
 * 32-bit number into a signed 16-bit position. The PrintTo overloads let gtest print failing cases
 * readably, and the parameterized suite pairs each raw text with the NumberCheck it must yield.
 */
#include "core/number/number_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace marbelo {

// gtest finds this through argument-dependent lookup in marbelo. kNames is indexed by the Kind's
// underlying value, so its order must match Kind's enumerators: Blank, Number, Invalid.
void PrintTo(const NumberCheck& c, std::ostream* os) {
  static const char* const kNames[] = {"Blank", "Number", "Invalid"};
  *os << kNames[static_cast<int>(c.Outcome)] << ' ' << c.Value;
}

namespace {

using Kind = NumberCheck::Kind;

struct CheckCase {
  std::string text;
  NumberCheck expected;
};

// Prints only the input text for a case, quoted, so a failure names the text that was checked.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CheckNumberTextTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckNumberTextTest, TrimsThenReads) { EXPECT_EQ(CheckNumberText(GetParam().text), GetParam().expected); }

// Blank and Invalid both carry value 0, so comparing whole NumberChecks also checks that no value
// leaks out of an empty or refused text.
constexpr NumberCheck kBlank{Kind::Blank, 0};
constexpr NumberCheck kInvalid{Kind::Invalid, 0};
constexpr NumberCheck Number(std::int32_t value) { return {Kind::Number, value}; }
using namespace std::string_literals;

// Beyond trimming, the reading rules show through: $, x and 0x prefixes read hexadecimal, and
// leading zeros stay decimal, so 017 is 17. A sign or prefix alone is Invalid, and 2147483648
// overflows 32 bits and is Invalid.
INSTANTIATE_TEST_SUITE_P(FieldTexts, CheckNumberTextTest,
                         ::testing::Values(
                             // Blank: every code up to 32 is trimmed, NUL included.
                             CheckCase{"", kBlank}, CheckCase{"  ", kBlank}, CheckCase{"\t", kBlank},
                             CheckCase{"\0 \r\n"s, kBlank},
                             // Trimming first lets through blanks that the conversion alone refuses.
                             CheckCase{"  7\t", Number(7)}, CheckCase{"\r\n12\n", Number(12)},
                             CheckCase{"0", Number(0)}, CheckCase{"-5", Number(-5)}, CheckCase{"+5", Number(5)},
                             CheckCase{"$1F", Number(31)}, CheckCase{"x1F", Number(31)}, CheckCase{"0X1f", Number(31)},
                             CheckCase{"2147483647", Number(2147483647)}, CheckCase{"-2147483648", Number(INT32_MIN)},
                             CheckCase{"65541", Number(65541)}, CheckCase{"017", Number(17)}, CheckCase{"-", kInvalid},
                             CheckCase{"abc", kInvalid}, CheckCase{"12a", kInvalid}, CheckCase{"1 2", kInvalid},
                             CheckCase{"0x", kInvalid}, CheckCase{"$", kInvalid}, CheckCase{"2147483648", kInvalid},
                             CheckCase{"img", kInvalid}, CheckCase{"http:017", kInvalid},
                             // Code 160 (no-break space in Windows-1251) is not a blank.
                             CheckCase{"\xA0"
                                       "5",
                                       kInvalid},
                             CheckCase{"\xA0", kInvalid}));

// Worked cases: 65541 = 65536 + 5 keeps 5. 32768 becomes -32768 because bit 15 becomes the sign.
// INT32_MIN has all-zero low 16 bits, so it gives 0, and INT32_MIN + 7 gives 7.
TEST(SpinnerPosition, KeepsTheLow16BitsAsSigned) {
  struct {
    std::int32_t number;
    std::int16_t position;
  } const cases[] = {
      {0, 0},           {17, 17},        {100, 100},       {32767, 32767}, {32768, -32768},
      {65535, -1},      {65536, 0},      {65541, 5},       {-1, -1},       {-5, -5},
      {-32768, -32768}, {-32769, 32767}, {2147483647, -1}, {INT32_MIN, 0}, {INT32_MIN + 7, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(SpinnerPosition(c.number), c.position) << c.number;
}

}  // namespace
}  // namespace marbelo
