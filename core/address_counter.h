#pragma once
#include <optional>

#include "text.h"

namespace marbelo {

// A copied address cut at the number to count: the last run of digits in
// its path (after the scheme and the host, before any "?" or "#"; the hex
// digits of a %XX escape are no number). Folder + Number + Extension give
// back the address.
struct CounterParts {
  Text Folder, Number, Extension;

  friend bool operator==(const CounterParts&, const CounterParts&) = default;
};

// Nothing when the path holds no digit.
std::optional<CounterParts> SplitAtCounter(TextView address);

// The least width a copied number keeps: its length when it starts with a
// zero and has more digits ("017" keeps 3), else 1.
std::size_t CopiedNumberWidth(TextView number) noexcept;

}  // namespace marbelo
