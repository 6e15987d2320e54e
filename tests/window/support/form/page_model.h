#pragma once
// The page command and the gauge as their rules say, written here apart from
// the program's code, so that a test that predicts the window's page and
// gauge does not take them from what it tests.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/page_frame.h"

namespace marbelo::test {

// A number text as the rules read it: blanks (code 32) at the front, one
// sign, a decimal number or a hexadecimal one after "$", "x", "X", "0x" or
// "0X" (at most 32 significant bits, two's complement), up to the end of the
// text or a NUL. Nothing when the text is no such number.
inline std::optional<std::int32_t> ModelTextToInt(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const auto hexDigit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::size_t digits = at;
  const bool hex =
      (digits < text.size() && (text[digits] == '$' || text[digits] == 'x' || text[digits] == 'X')) ||
      (digits + 1 < text.size() && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'));
  if (hex) digits += text[digits] == '0' ? 2 : 1;
  if (digits == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (std::size_t i = digits; i < text.size(); ++i) {
    const int d = hexDigit(text[i]);
    if (d < 0 || (!hex && d > 9)) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
    if (value > (hex ? 0xFFFFFFFFull : 2147483648ull)) return std::nullopt;
  }
  if (hex) {
    const std::uint32_t bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
    return static_cast<std::int32_t>(bits);
  }
  if (!negative && value > 2147483647ull) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

// The gauge: MinValue 0, MaxValue 100 and Progress 0 at first.
struct GaugeRules {
  std::int64_t progress = 0, maxValue = 100;

  void SetProgress(std::int64_t v) { progress = v < 0 ? 0 : v > maxValue ? maxValue : v; }
  // False, with nothing changed, for a maximum below 0.
  bool SetMaxValue(std::int64_t v) {
    if (v == maxValue) return true;
    if (v < 0) return false;
    maxValue = v;
    if (progress > v) progress = v;
    return true;
  }
};

// What a build makes of the five texts (Windows-1251): the page's bytes, or
// the text of the box that reports its failure, a full stop added.
struct ModelBuild {
  std::optional<std::string> page;
  std::string failure;  // UTF-8
};

// `quoted(text)` gives a field's text as the message quotes it, in UTF-8.
template <typename Quote>
ModelBuild ModelPage(std::string_view folder, std::string_view first, std::string_view last, std::string_view zeros,
                     std::string_view extension, GaugeRules& gauge, Quote quoted) {
  const auto notANumber = [&](std::string_view text) {
    return ModelBuild{std::nullopt, "'" + quoted(text) + "' is not a valid integer value."};
  };
  const std::optional<std::int32_t> to = ModelTextToInt(last);
  if (!to) return notANumber(last);
  const std::optional<std::int32_t> from = ModelTextToInt(first);
  if (!from) return notANumber(first);
  gauge.SetProgress(*from);
  if (!gauge.SetMaxValue(*to)) return {std::nullopt, "Value must be between 1 and 2147483647."};
  std::string page(kPageHead);
  for (std::int64_t n = *from; n <= *to; ++n) {
    std::string number = std::to_string(n);
    if (number.size() < zeros.size()) number.insert(0, zeros.size() - number.size(), '0');
    page += PageLink(std::string(folder) + number + std::string(extension), number + std::string(extension));
    gauge.SetProgress(n);
  }
  page += kPageTail;
  return {std::move(page), ""};
}

}  // namespace marbelo::test
