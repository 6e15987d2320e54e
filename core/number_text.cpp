/*
 * Parses and formats 32-bit integers for single-byte text. TextToInt takes leading spaces, one
 * sign, and decimal or hexadecimal digits, and throws EConvertError quoting the text in UTF-8.
 * TrimBlanks strips codes 0 to 32 from both ends of a narrow or a wide text, sharing one template.
 */
#include "number_text.h"

#include <charconv>
#include <limits>
#include <type_traits>

#include "code_page.h"
#include "errors.h"

namespace marbelo {
namespace {

[[noreturn]] void ThrowNotAnInteger(TextView text) {
  throw EConvertError("'" + Cp1251ToUtf8(text) + "' is not a valid integer value");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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

}  // namespace

std::int32_t TextToInt(TextView text) {
  // Everything from the first NUL on is ignored; without one, the whole text is read.
  const TextView s = text.substr(0, text.find('\0'));
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }

  std::size_t digits = 0;
  if (IsHexPrefixAt(s, i, digits)) {
    if (digits == s.size()) ThrowNotAnInteger(text);
    std::uint32_t value = 0;
    for (std::size_t k = digits; k < s.size(); ++k) {
      const int d = HexDigit(s[k]);
      // Nonzero top 4 bits mean the next shift would lose digits; leading zeros never trip this.
      if (d < 0 || (value >> 28) != 0) ThrowNotAnInteger(text);
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    // "-$80000000" gives 0x80000000, which is INT32_MIN.
    if (negative) value = 0u - value;  // negation modulo 2^32
    return static_cast<std::int32_t>(value);
  }

  if (i == s.size()) ThrowNotAnInteger(text);
  // The value is checked after each digit, so it never passes limit * 10 + 9 and the 64-bit sum
  // cannot wrap. "2147483648" throws, while "-2147483648" is taken.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') ThrowNotAnInteger(text);
    value = value * 10 + static_cast<std::uint64_t>(s[k] - '0');
    if (value > limit) ThrowNotAnInteger(text);
  }
  // For -2147483648 the 64-bit negation narrows modulo 2^32 to INT32_MIN.
  return static_cast<std::int32_t>(negative ? 0 - value : value);
}

Text IntToText(std::int32_t value) {
  // 16 bytes hold the 11 characters of -2147483648.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Text(buffer, result.ptr);
}

namespace {

template <typename Char>
std::basic_string_view<Char> TrimmedOfBlanks(std::basic_string_view<Char> text) noexcept {
  using Unit = std::make_unsigned_t<Char>;
  auto isBlank = [](Char c) { return static_cast<Unit>(c) <= 32; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

Text TrimBlanks(TextView text) { return Text(TrimmedOfBlanks(text)); }

std::wstring_view TrimBlanks(std::wstring_view text) noexcept { return TrimmedOfBlanks(text); }

}  // namespace marbelo
