#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "text.h"

namespace marbelo {

// A run of digits in an address: the byte it starts at and its digits.
struct DigitRun {
  std::size_t At = 0;
  Text Digits;

  friend bool operator==(const DigitRun&, const DigitRun&) = default;
};

// A copied address cut at the number a person means to count. Folder +
// Number + Extension give back the address.
struct CounterParts {
  Text Folder, Number, Extension;
  // The file name's other runs of digits that could have been the counter,
  // from left to right: the number is a guess among them, which a caller
  // says (another run is counted with --glob).
  std::vector<DigitRun> OtherCandidates{};

  friend bool operator==(const CounterParts&, const CounterParts&) = default;
};

// The counter is the last run of digits in the path (after the scheme and
// the host, before any "?" or "#") that belongs neither to the file's
// extension (a last ".xxx" of up to 5 letters and digits, at least one a
// letter: ".mp3", ".h264", ".7z") nor to a density or size ("@2x",
// "@1.5x", "1280x720"). A path without one counts the query's last run
// ("?page=2"). The fragment's, the host's and the port's digits never
// count, nor the hex digits of a %XX escape. Nothing when no run is left.
std::optional<CounterParts> SplitAtCounter(TextView address);

// The least width a copied number keeps: its length when it starts with a
// zero and has more digits ("017" keeps 3), else 1.
std::size_t CopiedNumberWidth(TextView number) noexcept;

}  // namespace marbelo
