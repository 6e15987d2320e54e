// CheckNumberText against TrimBlanks and TextToInt, TrimBlanks against a
// slow trim, and the spinner position against the low 16 bits.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/number/number_check.h"
#include "core/number/number_text.h"
#include "fuzz_check.h"
#include "core/unreachable.h"

namespace {

using marbelo::NumberCheck;
using marbelo::Text;
using marbelo::TextView;
using marbelo::fuzz::Escaped;

// Every character from code 0 to 32.
const Text kBlanks = [] {
  // Builds the 33 characters with codes 0 through 32, NUL included, so the trimmed set reaches
  // past the space.
  Text blanks;
  for (int c = 0; c <= 32; ++c) blanks += static_cast<char>(c);
  return blanks;
}();

// Keeps the span from the first to the last character outside kBlanks; for "\t 42\n" that is begin
// 2, last 3, length 2, giving "42". Empty or all-blank text gives an empty result.
Text SlowTrim(TextView text) {
  const std::size_t begin = text.find_first_not_of(kBlanks);
  if (begin == TextView::npos) return {};
  return Text(text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1));
}

std::int16_t Low16(std::int32_t number) {
  // Going through uint32_t keeps the mask defined for negatives: -1 becomes 0xFFFF.
  std::int32_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) & 0xFFFFu);
  // Upper half maps back to negatives, so 0xFFFF gives -1 and 98304 (0x18000) gives -32768.
  if (low >= 0x8000) low -= 0x10000;
  return static_cast<std::int16_t>(low);
}

std::string Show(const NumberCheck& check) {
  switch (check.Outcome) {
    case NumberCheck::Kind::Blank: return "blank " + std::to_string(check.Value);
    case NumberCheck::Kind::Number: return "number " + std::to_string(check.Value);
    case NumberCheck::Kind::Invalid: return "invalid " + std::to_string(check.Value);
  }
  // Reached only if Outcome holds a value outside its three cases.
  marbelo::NotAValueOfItsEnum();
}

NumberCheck Expected(const Text& trimmed) {
  // Reference outcome: blank for empty trimmed text, otherwise whatever TextToInt gives, and
  // invalid with value 0 when it throws EConvertError.
  if (trimmed.empty()) return {NumberCheck::Kind::Blank, 0};
  try {
    return {NumberCheck::Kind::Number, marbelo::TextToInt(trimmed)};
  } catch (const marbelo::EConvertError&) {
    return {NumberCheck::Kind::Invalid, 0};
  }
}

void CheckSpinner(std::int32_t number) {
  const std::int16_t position = marbelo::SpinnerPosition(number);
  MARBELO_FUZZ_CHECK(position == Low16(number), std::to_string(number) + " gave " + std::to_string(position));
  // Numbers 65536 apart share their position; a 16-bit number is its own.
  const auto apart = static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 0x10000u);
  // The unsigned addition wraps, so numbers near INT32_MAX do not overflow.
  MARBELO_FUZZ_CHECK(marbelo::SpinnerPosition(apart) == position, std::to_string(number));
  MARBELO_FUZZ_CHECK(marbelo::SpinnerPosition(position) == position, std::to_string(number));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text(reinterpret_cast<const char*>(data), size);

  const Text trimmed = marbelo::TrimBlanks(text);
  MARBELO_FUZZ_CHECK(trimmed == SlowTrim(text), Escaped(text) + " trimmed to " + Escaped(trimmed));

  const NumberCheck check = marbelo::CheckNumberText(text);
  const NumberCheck expected = Expected(trimmed);
  MARBELO_FUZZ_CHECK(check == expected, Escaped(text) + ": " + Show(check) + ", expected " + Show(expected));
  // The spinner is checked only on values CheckNumberText accepted.
  if (check.Outcome == NumberCheck::Kind::Number) CheckSpinner(check.Value);

  // Blanks, tabs and line breaks around a field's text change nothing.
  const Text wrapped = Text("\t \0\r", 4) + Text(text) + "\n \x1f";
  // The wrapping holds a NUL, kept by the four-character constructor.
  MARBELO_FUZZ_CHECK(marbelo::CheckNumberText(wrapped) == check, Escaped(wrapped));

  if (size >= 4) {
    std::int32_t number;
    // memcpy reads the first four bytes in host byte order without an unaligned access.
    std::memcpy(&number, data, sizeof number);
    CheckSpinner(number);
  }
  return 0;
}
