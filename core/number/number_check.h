#pragma once
#include <cstdint>

#include "core/text.h"

namespace marbelo {

// What a number field's text amounts to.
struct NumberCheck {
  enum class Kind {
    Blank,    // nothing left once blanks are trimmed: the field is left alone
    Number,   // Value holds the number
    Invalid,  // the trimmed text is no integer
  };

  Kind Outcome = Kind::Blank;
  std::int32_t Value = 0;  // 0 unless Outcome is Number

  friend bool operator==(const NumberCheck&, const NumberCheck&) = default;
};

// Trims the field's text with TrimBlanks and reads it with TextToInt; the
// conversion error becomes the Invalid outcome, so nothing is thrown for a
// bad text.
NumberCheck CheckNumberText(TextView fieldText);

// The position a spinner takes for a number: the number's low 16 bits, read
// as signed (65536 + k gives k, 65535 gives -1).
std::int16_t SpinnerPosition(std::int32_t number);

}  // namespace marbelo
