#include "page_writer.h"

#include "numbered_lines.h"
#include "page_lines.h"

namespace marbelo {

void StartCountingRange(const PageNumbers& numbers, ProgressDisplay& display) {
  numbered_lines::RangeProgress(numbered_lines::CountOf(numbers.First, numbers.Last), display);
}

// The page held whole; the streamed page's lines are in stream_lines.cpp, so
// that a program that holds its page whole links none of them.
template void WriteLinkPage<PageLines>(PageLines&, TextView, TextView, const PageNumbers&, ProgressDisplay&);

}  // namespace marbelo
