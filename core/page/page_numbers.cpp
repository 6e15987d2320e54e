/*
 * A temporary RangeProgress sets the display's progress to 0 and its maximum to the range's scaled
 * count.
 */
#include "core/page/page_numbers.h"

#include "core/page/numbered_lines.h"

namespace marbelo {

void StartCountingRange(const PageNumbers& numbers, ProgressDisplay& display) {
  numbered_lines::RangeProgress(numbered_lines::CountOf(numbers.First, numbers.Last), display);
}

}  // namespace marbelo
