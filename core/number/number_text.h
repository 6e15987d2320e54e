#pragma once
#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace marbelo {

// Reads a 32-bit integer: leading blanks (code 32 only), one optional sign,
// decimal digits or a hexadecimal number after "$", "x", "X", "0x" or "0X".
// The number must run to the end of the text; a NUL ends the text.
// Throws EConvertError "'TEXT' is not a valid integer value".
std::int32_t TextToInt(TextView text);

// The same rules for a 64-bit integer (decimal from -2^63 to 2^63-1,
// hexadecimal of at most 64 significant bits). A decimal number beyond that
// throws EConvertError "'TEXT' is beyond 9223372036854775807, the largest
// number counted" (or -9223372036854775808, the smallest).
std::int64_t TextToInt64(TextView text);

// Decimal, "-" before a negative number, no leading zeros.
Text IntToText(std::int32_t value);
Text IntToText(std::int64_t value);

// Puts "0" in front of the text until it has `width` characters.
Text PadWithZeros(TextView numberText, std::size_t width);

// Removes every character with a code from 0 to 32 at both ends.
Text TrimBlanks(TextView text);
// The same on a wide text, such as a caption the window shows.
std::wstring_view TrimBlanks(std::wstring_view text) noexcept;

}  // namespace marbelo
