#pragma once
// The one way a series' lines are made, into either kind of lines: the
// page held whole (PageLines, the window's) or written as it goes
// (StreamLines, the command line's). Each program instantiates only the
// kind it uses.
#include <concepts>
#include <cstddef>
#include <cstdint>

#include "core/page/link_line.h"
#include "core/page/numbered_lines.h"
#include "core/page/page_numbers.h"
#include "core/page/progress_display.h"
#include "core/text.h"
#include "core/address/url_glob.h"

namespace marbelo {

// Where lines go: each is appended with the kind's line end, whole or in
// pieces, or ten at a time already joined with their line ends.
template <typename Lines>
concept LineSink = requires(Lines& lines, TextView text, std::size_t count) {
  lines.Append(text);
  lines.AppendLines(text, count);
  { lines.LineEnd() } -> std::convertible_to<TextView>;
  lines.Put(text);
  lines.PutZeros(count);
  lines.EndLine();
};

// The series of `line` for every number from first to last, in order: a
// page's frame around its link lines, a list's lines alone. The display's
// Progress is set after each line.
template <LineSink Lines>
void WriteSeries(Lines& lines, const LaidLine& line, const PageNumbers& numbers, ProgressDisplay& progress) {
  if (line.Framed) {
    for (const TextView frame : kFrameBefore) lines.Append(frame);
  }
  numbered_lines::WriteNumberedLines(lines, std::span<const Text>(line.Around), numbers, progress);
  if (line.Framed) {
    for (const TextView frame : kFrameAfter) lines.Append(frame);
  }
}

// The series of a glob's addresses, in curl's order, in `form`. The
// display runs from 0 to the count (scaled down to its range where the
// count is larger), set after each line.
template <LineSink Lines>
void WriteGlobSeries(Lines& lines, const UrlGlob& glob, CommandLineForm form, ProgressDisplay& display) {
  if (IsPage(form)) {
    for (const TextView frame : kFrameBefore) lines.Append(frame);
  }
  numbered_lines::RangeProgress progress(glob.Count(), display);
  UrlGlob::Addresses addresses(glob);
  Text line;
  std::uint64_t index = 0;
  do {
    line.clear();
    AppendAddressLine(line, addresses.Current(), form);
    lines.Append(line);
    progress.Done(index++);
  } while (addresses.Next());
  if (IsPage(form)) {
    for (const TextView frame : kFrameAfter) lines.Append(frame);
  }
}

}  // namespace marbelo
