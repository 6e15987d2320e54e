#pragma once

namespace marbelo {

// The ASCII character classes the addresses, patterns and numbers are read
// by, whatever the program's locale. A template, so that a wide character
// of the command line is classed by the same rule.
template <typename Char>
constexpr bool IsDigit(Char c) noexcept {
  return c >= '0' && c <= '9';
}
template <typename Char>
constexpr bool IsLetter(Char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
template <typename Char>
constexpr bool IsHexDigit(Char c) noexcept {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The value of a hexadecimal digit, or -1.
template <typename Char>
constexpr int HexDigitValue(Char c) noexcept {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
constexpr bool IsBeyondAscii(char c) noexcept { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace marbelo
