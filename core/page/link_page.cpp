#include "core/page/link_page.h"

#include <limits>

#include "core/errors.h"
#include "core/page/link_line.h"
#include "core/page/page_format.h"
#include "core/page/series_writer.h"

namespace marbelo {

std::optional<std::uint64_t> LinkPageByteCount(const PageRequest& request, const PageNumbers& numbers) {
  return SeriesByteCount(LayLine(request), numbers, kPageLineEnd);
}

void BuildLinkPage(PageLines& lines, const PageRequest& request, ProgressDisplay& progress) {
  lines.Clear();
  const PageNumbers numbers = ReadPageNumbers(request, NumberRules::Window, progress);
  const LaidLine line = LayLine(request);
  // The whole page is sized before the first byte, from the same line it
  // is made of, so a range too large for memory fails at once instead of
  // after minutes of work, and the page takes exactly its own size.
  const auto bytes = SeriesByteCount(line, numbers, kPageLineEnd);
  if (!bytes || *bytes > std::numeric_limits<std::size_t>::max()) throw EOutOfMemory();
  lines.ReserveExactly(static_cast<std::size_t>(*bytes));
  WriteSeries(lines, line, numbers, progress);
}

}  // namespace marbelo
