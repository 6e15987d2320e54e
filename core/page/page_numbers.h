#pragma once
#include <cstddef>
#include <cstdint>

#include "core/page/progress_display.h"

namespace marbelo {

// The numbers of a page, as its build reads them.
struct PageNumbers {
  std::int64_t First = 0, Last = 0;
  std::size_t PadWidth = 0;
  // How the display follows the build: each number itself, as the window's
  // gauge has it; or, for numbers beyond its 32 bits, how many of the
  // range's numbers are done, scaled to them.
  bool ProgressCountsTheRange = false;
};

// Sets the display up to count the numbers' range from 0 as their lines
// are made (ProgressCountsTheRange), scaled to its 32 bits.
void StartCountingRange(const PageNumbers& numbers, ProgressDisplay& display);

}  // namespace marbelo
