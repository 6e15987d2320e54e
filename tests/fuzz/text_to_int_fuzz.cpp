// TextToInt against a slow reading of its rules, IntToText against printf,
// and the two against each other.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/code_page.h"
#include "core/errors.h"
#include "core/number/number_text.h"
#include "fuzz_check.h"

namespace {

using marbelo::Text;
using marbelo::TextView;
using marbelo::fuzz::Escaped;

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The rules read one after the other on the text itself. The size check is
// made on the text of significant digits (compared with the limit as text),
// so no arithmetic runs before the number is known to fit.
std::optional<std::int32_t> SlowRead(TextView whole) {
  TextView s = whole.substr(0, whole.find('\0'));
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool minus = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    minus = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  for (const TextView prefix : {TextView("0x"), TextView("0X"), TextView("$"), TextView("x"), TextView("X")}) {
    if (s.starts_with(prefix)) {
      base = 16;
      s.remove_prefix(prefix.size());
      break;
    }
  }
  if (s.empty()) return std::nullopt;
  if (!std::all_of(s.begin(), s.end(), [base](char c) { return DigitValue(c, base) >= 0; })) return std::nullopt;

  const TextView significant = s.substr(std::min(s.find_first_not_of('0'), s.size()));
  if (base == 10) {
    const TextView limit = minus ? "2147483648" : "2147483647";
    if (significant.size() > limit.size() || (significant.size() == limit.size() && significant > limit)) {
      return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : significant) value = value * 10 + DigitValue(c, 10);
    return static_cast<std::int32_t>(minus ? -value : value);
  }
  if (significant.size() > 8) return std::nullopt;
  std::uint32_t bits = 0;
  for (const char c : significant) bits = bits * 16 + static_cast<std::uint32_t>(DigitValue(c, 16));
  if (minus) bits = ~bits + 1;
  return static_cast<std::int32_t>(bits);
}

std::optional<std::int32_t> Read(TextView text) {
  try {
    return marbelo::TextToInt(text);
  } catch (const marbelo::EConvertError& e) {
    const std::string expected = "'" + marbelo::Cp1251ToUtf8(text) + "' is not a valid integer value";
    MARBELO_FUZZ_CHECK(e.Message() == expected, "text " + Escaped(text) + " gave the message " + Escaped(e.Message()));
    // Below 0x80 the code page is ASCII: the message holds the text byte for byte.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      MARBELO_FUZZ_CHECK(e.Message().substr(1, text.size()) == text, "text " + Escaped(text));
    }
    return std::nullopt;
  }
}

void CheckAgainstRules(TextView text) {
  const std::optional<std::int32_t> got = Read(text);
  const std::optional<std::int32_t> want = SlowRead(text);
  const auto show = [](const std::optional<std::int32_t>& v) {
    return v ? std::to_string(*v) : std::string("refused");
  };
  MARBELO_FUZZ_CHECK(got == want, "text " + Escaped(text) + ": TextToInt " + show(got) + ", the rules " + show(want));
}

Text Hex(std::uint32_t bits, bool upper) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, upper ? "%X" : "%x", static_cast<unsigned>(bits));
  return buffer;
}

// x written the ways the rules allow, each of which must read back as x.
void CheckSpellings(std::int32_t x, const std::uint8_t* knobs) {
  const Text decimal = marbelo::IntToText(x);
  MARBELO_FUZZ_CHECK(decimal == std::to_string(x), std::to_string(x) + " written as " + Escaped(decimal));
  MARBELO_FUZZ_CHECK(marbelo::TextToInt(decimal) == x, Escaped(decimal));

  const Text blanks(knobs[0] % 4, ' ');
  const Text zeros(knobs[1] % 12, '0');
  const bool upper = (knobs[2] & 1) != 0;
  const TextView prefixes[] = {"$", "x", "X", "0x", "0X"};
  const TextView prefix = prefixes[knobs[2] / 2 % 5];
  const auto bits = static_cast<std::uint32_t>(x);

  const Text digits = x < 0 ? decimal.substr(1) : decimal;
  const Text sign = x < 0 ? "-" : ((knobs[3] & 1) != 0 ? "+" : "");
  const Text spellings[] = {
      blanks + sign + zeros + digits,
      blanks + Text(prefix) + zeros + Hex(bits, upper),
      blanks + "-" + Text(prefix) + zeros + Hex(0u - bits, upper),
      decimal + '\0' + Text(1, static_cast<char>(knobs[3])),
  };
  for (const Text& text : spellings) {
    const std::optional<std::int32_t> got = Read(text);
    MARBELO_FUZZ_CHECK(got == x, Escaped(text) + " should read as " + std::to_string(x));
  }
  // Anything after the number but a NUL spoils it, a blank too.
  for (const char after : {' ', '\t', 'g', '.'}) {
    const Text text = blanks + decimal + after;
    MARBELO_FUZZ_CHECK(!Read(text), Escaped(text) + " should be refused");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text(reinterpret_cast<const char*>(data), size);
  CheckAgainstRules(text);
  if (size >= 8) {
    std::int32_t x;
    std::memcpy(&x, data, sizeof x);
    CheckSpellings(x, data + 4);
  }
  return 0;
}
