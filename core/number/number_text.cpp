/*
 * Parses 32- and 64-bit integers through one reader, ReadInteger, which returns the value's
 * two's-complement bits for TextToInt and TextToInt64 to reinterpret. It also formats integers,
 * pads them with zeros and trims blanks. Each parse failure throws EConvertError, quoting the
 * input converted from code page 1251 to UTF-8.
 */
#include "core/number/number_text.h"

#include <charconv>
#include <limits>
#include <type_traits>

#include "core/ascii_classes.h"
#include "core/code_page.h"
#include "core/errors.h"

namespace marbelo {
namespace {

[[noreturn]] void ThrowNotAnInteger(TextView text) {
  throw EConvertError("'" + Cp1251ToUtf8(text) + "' is not a valid integer value");
}

bool IsHexPrefixAt(TextView s, std::size_t i, std::size_t& digitsStart) {
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    digitsStart = i + 1;
    return true;
  }
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    digitsStart = i + 2;
    return true;
  }
  return false;
}

// The rules of TextToInt for an integer of `bits` bits, as the bits of its
// two's complement.
std::uint64_t ReadInteger(TextView text, unsigned bits) {
  // find gives npos when there is no NUL, and substr then keeps the whole text.
  const TextView s = text.substr(0, text.find('\0'));
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // A shift by 64 would be undefined, so the full mask is built apart.
  const std::uint64_t mask = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;

  std::size_t digits = 0;
  if (IsHexPrefixAt(s, i, digits)) {
    // A prefix with no digits after it, such as "$" or "-0x", is refused.
    if (digits == s.size()) ThrowNotAnInteger(text);
    std::uint64_t value = 0;
    for (std::size_t k = digits; k < s.size(); ++k) {
      const int d = HexDigitValue(s[k]);
      // The top 4 bits must be clear before each shift. At 32 bits "FFFFFFFF" passes and a ninth
      // nonzero digit throws, while leading zeros never do; "$FFFFFFFF" reads as -1.
      if (d < 0 || (value >> (bits - 4)) != 0) ThrowNotAnInteger(text);
      value = (value << 4) | static_cast<std::uint64_t>(d);
    }
    // "-$1" at 32 bits gives 0xFFFFFFFF, that is -1.
    if (negative) value = (0 - value) & mask;  // negation modulo 2^bits
    return value;
  }

  if (i == s.size()) ThrowNotAnInteger(text);
  // Negative numbers reach one further: at 32 bits the limit is 2147483647, or 2147483648 with a
  // minus sign.
  const std::uint64_t limit = (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  std::uint64_t value = 0;
  bool beyond = false;
  // Reading goes on past an overflow so that a later non-digit still reports "not a valid integer"
  // instead of "beyond".
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') ThrowNotAnInteger(text);
    if (!beyond) {
      const auto digit = static_cast<std::uint64_t>(s[k] - '0');
      // This tests value * 10 + digit > limit without overflowing. With the limit 2147483647,
      // value 214748364 and digit 8 give (2147483647 - 8) / 10 = 214748363, so the number is
      // beyond; digit 7 still fits.
      beyond = value > (limit - digit) / 10;
      value = value * 10 + digit;
    }
  }
  if (beyond) {
    // The window's 32 bits say no more than the platform did; the wide numbers name their limit.
    if (bits < 64) ThrowNotAnInteger(text);
    throw EConvertError("'" + Cp1251ToUtf8(text) + "' is beyond " +
                        (negative ? "-9223372036854775808, the smallest" : "9223372036854775807, the largest") +
                        " number counted");
  }
  // "-2147483648" at 32 bits gives 2^31, negated and masked to 0x80000000.
  return (negative ? 0 - value : value) & mask;
}

}  // namespace

std::int32_t TextToInt(TextView text) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadInteger(text, 32)));
}

std::int64_t TextToInt64(TextView text) { return static_cast<std::int64_t>(ReadInteger(text, 64)); }

Text IntToText(std::int32_t value) { return IntToText(std::int64_t{value}); }

Text IntToText(std::int64_t value) {
  // 24 bytes hold the 20 characters of -9223372036854775808.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Text(buffer, result.ptr);
}

namespace {

template <typename Char>
std::basic_string_view<Char> TrimmedOfBlanks(std::basic_string_view<Char> text) noexcept {
  using Unit = std::make_unsigned_t<Char>;
  // Read unsigned, so bytes above 127 are never blanks.
  auto isBlank = [](Char c) { return static_cast<Unit>(c) <= 32; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

Text PadWithZeros(TextView numberText, std::size_t width) {
  if (numberText.size() >= width) return Text(numberText);
  return Text(width - numberText.size(), '0') + Text(numberText);
}

Text TrimBlanks(TextView text) { return Text(TrimmedOfBlanks(text)); }

std::wstring_view TrimBlanks(std::wstring_view text) noexcept { return TrimmedOfBlanks(text); }

}  // namespace marbelo
