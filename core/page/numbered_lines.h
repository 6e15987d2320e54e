#pragma once
// The series' numbered lines, made from one laid line whose number places
// are counted up in place, for both kinds of lines (the page held whole and
// the page streamed).
#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <span>

#include "core/number/number_text.h"
#include "core/page/page_numbers.h"
#include "core/page/progress_display.h"
#include "core/text.h"

namespace marbelo {
namespace numbered_lines {

// Where a line's number places start: one or two.
using Places = std::array<std::size_t, 2>;

// `around`'s texts with `number` in each place between them; `at` takes
// where each place starts.
inline Text NumberedLine(std::span<const Text> around, TextView number, Places& at) {
  Text line(around[0]);
  for (std::size_t p = 0; p + 1 < around.size(); ++p) {
    at[p] = line.size();
    line.append(number).append(around[p + 1]);
  }
  return line;
}

// Counts up by one the digits [0, digits) of the number in each of `places`
// places `at`, in each of `copies` lines `stride` bytes apart. False when
// they were all nines: the number then needs one digit more.
inline bool CountUp(Text& text, const Places& at, std::size_t places, std::size_t digits, std::size_t copies,
                    std::size_t stride) {
  for (std::size_t i = digits; i-- > 0;) {
    const bool carries = text[at[0] + i] == '9';
    for (std::size_t copy = 0; copy < copies; ++copy) {
      for (std::size_t p = 0; p < places; ++p) {
        char& digit = text[copy * stride + at[p] + i];
        digit = carries ? '0' : static_cast<char>(digit + 1);
      }
    }
    if (!carries) return true;
  }
  return false;
}

// The least number of `width` digits: "1" and zeros.
inline Text LeastOfWidth(std::size_t width) {
  Text least(width, '0');
  least[0] = '1';
  return least;
}

// A line whose number text stands in one or two places between fixed
// texts, kept whole: counting up from a number of 0 or more changes only the
// digits in place, so a line costs one copy and no conversion.
class CountingLine {
 public:
  // `around` holds one text more than the line has number places.
  CountingLine(std::span<const Text> around, std::int64_t start, std::size_t padWidth) : around_(around) {
    Lay(PadWithZeros(IntToText(start), padWidth));
  }

  TextView Line() const noexcept { return line_; }

  void Increment() {
    if (!CountUp(line_, at_, around_.size() - 1, width_, 1, 0)) Lay(LeastOfWidth(width_ + 1));
  }

 private:
  void Lay(const Text& number) {
    width_ = number.size();
    line_ = NumberedLine(around_, number, at_);
  }

  std::span<const Text> around_;
  Text line_;
  std::size_t width_ = 0;
  Places at_{};
};

// How much a line's index is divided down so that the last of `count`
// lines is at most the display's greatest value; a count of 0 stands for
// 2^64, every number of 64 bits.
inline std::uint64_t ScaleFor(std::uint64_t count) {
  constexpr std::uint64_t kDisplayValues = std::uint64_t{INT32_MAX} + 1;
  return count == 0 ? (~std::uint64_t{0} / kDisplayValues) + 1 : count / kDisplayValues + 1;
}

// The numbers from first to last, counted in 64 bits: 0 for all 2^64 of them.
inline std::uint64_t CountOf(std::int64_t first, std::int64_t last) {
  return static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first) + 1;
}

// Ten lines whose numbers differ only in their last digit (a decade: from
// a multiple of ten to the next nine), laid whole as one block with their
// line ends: the page's lines go out ten at a time in one copy, and the
// next decade changes the block's other digits in place.
class CountingDecade {
 public:
  CountingDecade(std::span<const Text> around, TextView lineEnd, std::int64_t start, std::size_t padWidth)
      : around_(around), lineEnd_(lineEnd) {
    Lay(PadWithZeros(IntToText(start), padWidth));
  }

  TextView Block() const noexcept { return block_; }

  void Next() {
    // The digits above the last, the same in each of the ten lines.
    if (!CountUp(block_, at_, around_.size() - 1, width_ - 1, 10, lineLength_)) Lay(LeastOfWidth(width_ + 1));
  }

 private:
  // `number` ends in "0", the decade's first.
  void Lay(const Text& number) {
    width_ = number.size();
    Text line = NumberedLine(around_, number, at_);
    line.append(lineEnd_);
    lineLength_ = line.size();
    block_.clear();
    for (char last = '0'; last <= '9'; ++last) {
      for (std::size_t p = 0; p + 1 < around_.size(); ++p) line[at_[p] + width_ - 1] = last;
      block_.append(line);
    }
  }

  std::span<const Text> around_;
  TextView lineEnd_;
  Text block_;
  std::size_t width_ = 0, lineLength_ = 0;
  Places at_{};
};

// A count of lines on a display that counts in 32 bits: each line's index
// is divided down so that the last one is at most its greatest value.
class RangeProgress {
 public:
  RangeProgress(std::uint64_t count, ProgressDisplay& display) : scale_(ScaleFor(count)), display_(display) {
    display_.SetProgress(0);
    display_.SetMaxValue(static_cast<std::int32_t>((count - 1) / scale_));
  }
  void Done(std::uint64_t index) { display_.SetProgress(static_cast<std::int32_t>(index / scale_)); }

 private:
  std::uint64_t scale_;
  ProgressDisplay& display_;
};

// Each number's line done, as the page's numbers have the display follow it.
class NumberProgress {
 public:
  NumberProgress(const PageNumbers& numbers, ProgressDisplay& display)
      : numbers_(numbers), scale_(ScaleFor(CountOf(numbers.First, numbers.Last))), display_(display) {}
  // The lines of `first` up to `last`, done in order.
  void DoneThrough(std::int64_t first, std::int64_t last) {
    if (numbers_.ProgressCountsTheRange) {
      display_.SetProgressThrough(Shown(first), Shown(last));
    } else {
      display_.SetProgressThrough(static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
    }
  }
  void Done(std::int64_t n) {
    if (numbers_.ProgressCountsTheRange) {
      // The reader set the display up for the range's count, with the same
      // scale; a range the display holds as it is needs no division a line.
      display_.SetProgress(Shown(n));
    } else {
      display_.SetProgress(static_cast<std::int32_t>(n));
    }
  }

 private:
  // A number's index in the range, scaled as the reader set the display up;
  // a range the display holds as it is needs no division.
  std::int32_t Shown(std::int64_t n) const {
    const std::uint64_t index = static_cast<std::uint64_t>(n) - static_cast<std::uint64_t>(numbers_.First);
    return static_cast<std::int32_t>(scale_ == 1 ? index : index / scale_);
  }

  const PageNumbers& numbers_;
  std::uint64_t scale_;
  ProgressDisplay& display_;
};

// A pad width past this is written as a run of zeros before each number
// text, in pieces, instead of inside a line laid whole: memory stays small
// and the first line goes out at once, however wide the pad.
constexpr std::size_t kWidestLaidPad = 4096;

// The lines of WriteNumberedLines for a pad wider than kWidestLaidPad.
template <typename Lines>
void WriteWidelyPaddedLines(Lines& lines, std::span<const Text> around, const PageNumbers& numbers,
                            NumberProgress& progress) {
  for (std::int64_t n = numbers.First;; ++n) {
    const Text number = IntToText(n);
    lines.Put(around[0]);
    for (std::size_t p = 1; p < around.size(); ++p) {
      lines.PutZeros(numbers.PadWidth - number.size());
      lines.Put(number);
      lines.Put(around[p]);
    }
    lines.EndLine();
    progress.Done(n);
    if (n == numbers.Last) break;
  }
}

// Lines whose own buffer can be handed over whole and kept as it is, so
// that the next run of lines is made by changing the digits in it.
template <typename Lines>
concept CountsInPlace = requires(Lines& lines, const Lines& held, std::size_t bytes) {
  { lines.Buffer() } -> std::same_as<char*>;
  { held.Capacity() } -> std::same_as<std::size_t>;
  lines.Flush();
  lines.HandOver(bytes);
};

// Adds `by` to the number in digits [0, digits) at each of `places`
// places `at`, in each of `copies` lines `stride` bytes apart, all alike:
// the first place of the first line is counted up, and only the digits
// that changed there are written to the others. The caller knows no carry
// leaves the digits.
inline void AddToEveryCopy(char* text, const Places& at, std::size_t places, std::size_t digits, std::size_t copies,
                           std::size_t stride, std::uint64_t by) {
  char* const first = text + at[0];
  std::size_t changed = digits;
  for (std::uint64_t carry = by; carry != 0 && changed > 0;) {
    --changed;
    const std::uint64_t sum = static_cast<std::uint64_t>(first[changed] - '0') + carry;
    first[changed] = static_cast<char>('0' + sum % 10);
    carry = sum / 10;
  }
  // Digit by digit, each a plain store a line: most often only one changed.
  for (std::size_t digit = changed; digit < digits; ++digit) {
    const char value = first[digit];
    for (std::size_t p = 0; p < places; ++p) {
      char* out = text + at[p] + digit;
      for (std::size_t copy = 0; copy < copies; ++copy, out += stride) *out = value;
    }
  }
}

// The greatest number that has `width` digits, or the greatest of 64 bits.
inline std::int64_t GreatestOfWidth(std::size_t width) {
  std::int64_t greatest = 9;
  for (std::size_t w = 1; w < width; ++w) {
    if (greatest > (INT64_MAX - 9) / 10) return INT64_MAX;
    greatest = greatest * 10 + 9;
  }
  return greatest;
}

// The lines from `n` (0 or more) in runs of whole groups of 10^k lines in
// the sink's own buffer: the first run laid there, each later one made
// from it by adding to the digits above the group's in place, with no
// copy of a line. Gives the number after the last line handed over: `n`
// itself where no such run fits (a range too short, a line too long for
// the buffer), and always a number up to `last`, so that a line is left.
template <CountsInPlace Lines>
std::int64_t CountInPlace(Lines& lines, std::span<const Text> around, std::int64_t n, std::int64_t last,
                          std::size_t padWidth, NumberProgress& progress) {
  const std::size_t places = around.size() - 1;
  const std::size_t width = std::max(padWidth, IntToText(n).size());
  std::size_t length = lines.LineEnd().size() + places * width;
  for (const Text& text : around) length += text.size();
  // The group: 10^k lines that differ only in their last k digits, the
  // largest that fits (leaving digits above it) and at least a hundred.
  std::size_t k = 0;
  std::uint64_t group = 1;
  while (k + 1 < width && group <= lines.Capacity() / 10 / length) {
    group *= 10;
    ++k;
  }
  if (k < 2 || static_cast<std::uint64_t>(n) % group != 0) return n;
  // As many groups a run as the buffer holds: each hand-over as large as the buffer's.
  const std::uint64_t groups = lines.Capacity() / (group * length);
  const auto run = static_cast<std::int64_t>(groups * group);
  const std::int64_t bound = std::min(last, GreatestOfWidth(width));
  // Two runs at least, and a line left after the last.
  if (bound - n < 2 * run) return n;

  lines.Flush();
  char* buffer = lines.Buffer();
  const std::size_t runBytes = static_cast<std::size_t>(run) * length;
  CountingDecade decade(around, lines.LineEnd(), n, padWidth);
  for (std::size_t at = 0; at < runBytes; at += decade.Block().size(), decade.Next()) {
    std::copy_n(decade.Block().data(), decade.Block().size(), buffer + at);
  }
  Places at{};
  NumberedLine(around, PadWithZeros(IntToText(n), padWidth), at);
  for (;;) {
    lines.HandOver(runBytes);
    progress.DoneThrough(n, n + run - 1);
    n += run;
    if (bound - n < run) return n;
    for (std::uint64_t g = 0; g < groups; ++g) {
      AddToEveryCopy(buffer + g * group * length, at, places, width - k, group, length, groups);
    }
  }
}

// One line for every number from first to last, the number text in each
// place between the texts of `around`; Progress set after each line.
template <typename Lines>
void WriteNumberedLines(Lines& lines, std::span<const Text> around, const PageNumbers& numbers,
                        ProgressDisplay& display) {
  if (numbers.Last < numbers.First) return;
  NumberProgress progress(numbers, display);
  if (numbers.PadWidth > kWidestLaidPad) return WriteWidelyPaddedLines(lines, around, numbers, progress);
  // Each loop stops at the last number itself, so that the greatest one ends it.
  std::int64_t n = numbers.First;
  const std::int64_t last = numbers.Last;
  Places at;
  for (; n < 0; ++n) {
    lines.Append(NumberedLine(around, PadWithZeros(IntToText(n), numbers.PadWidth), at));
    progress.Done(n);
    if (n == last) return;
  }
  const auto oneAtATime = [&](std::int64_t from) {
    CountingLine line(around, from, numbers.PadWidth);
    for (;; line.Increment(), ++from) {
      lines.Append(line.Line());
      progress.Done(from);
      if (from == last) return;
    }
  };
  // One line at a time up to the first whole decade, then a decade at a
  // time (or, where the lines' own buffer allows, runs of groups of them
  // counted in it), then the lines after the last whole decade.
  CountingLine counting(around, n, numbers.PadWidth);
  for (; n % 10 != 0 || last - n < 9; counting.Increment(), ++n) {
    lines.Append(counting.Line());
    progress.Done(n);
    if (n == last) return;
  }
  CountingDecade decade(around, lines.LineEnd(), n, numbers.PadWidth);
  for (;;) {
    if constexpr (CountsInPlace<Lines>) {
      if (n % 100 == 0) {
        if (const std::int64_t past = CountInPlace(lines, around, n, last, numbers.PadWidth, progress); past != n) {
          n = past;
          if (last - n < 9) return oneAtATime(n);
          decade = CountingDecade(around, lines.LineEnd(), n, numbers.PadWidth);
        }
      }
    }
    lines.AppendLines(decade.Block(), 10);
    progress.DoneThrough(n, n + 9);
    // Stopped before a count past the last number could pass the greatest 64-bit one.
    if (last - n < 19) break;
    n += 10;
    decade.Next();
  }
  if (last - n == 9) return;
  oneAtATime(n + 10);
}

}  // namespace numbered_lines

}  // namespace marbelo
