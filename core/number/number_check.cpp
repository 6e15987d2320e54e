#include "core/number/number_check.h"

#include "core/errors.h"
#include "core/number/number_text.h"

namespace marbelo {

NumberCheck CheckNumberText(TextView fieldText) {
  const Text trimmed = TrimBlanks(fieldText);
  if (trimmed.empty()) return {NumberCheck::Kind::Blank, 0};
  try {
    return {NumberCheck::Kind::Number, TextToInt(trimmed)};
  } catch (const EConvertError&) {
    return {NumberCheck::Kind::Invalid, 0};
  }
}

std::int16_t SpinnerPosition(std::int32_t number) {
  // Conversion to a narrower signed type is modular since C++20.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(number)));
}

}  // namespace marbelo
