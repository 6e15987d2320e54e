// BuildLinkPage over bounded ranges near the places where number texts change
// length or the range ends, with any folder and extension bytes: the page has
// the size LinkPageByteCount gives beforehand, and read back line by line it
// gives the inputs again. Also the size of ranges far too wide to build, by
// cutting them in two.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "tests/support/page_frame.h"
#include "tests/support/page_request_of.h"
#include "core/errors.h"
#include "core/window_models/gauge_model.h"
#include "core/page/link_page.h"
#include "core/number/number_text.h"
#include "core/page/page_lines.h"
#include "fuzz_check.h"

namespace {

using marbelo::Text;
using marbelo::TextView;
using marbelo::fuzz::Escaped;

// Points around which the first number is picked: values where a decimal text gains or loses a
// digit or a minus sign, and the two ends of the 32-bit range.
constexpr std::int64_t kAnchors[] = {
    0,          1,           -1,         9,           -9,         10,          -10,        99,
    -99,        100,         -100,       999,         -1000,      9999,        100000,     -99999,
    999999,     9999999,     -9999999,   99999999,    999999999,  -999999999,  1000000000, -1000000000,
    2147483647, -2147483648, 2147483000, -2147483000, 1999999999, -1999999999, 65535,      -65536,
};
// How far, either way, the first number may move from its anchor.
constexpr std::int64_t kWindow = 4000;
constexpr std::int64_t kMostLinks = 3000;
// Keeps one build in the milliseconds: long folder texts get fewer links.
constexpr std::int64_t kMostPageBytes = 2'000'000;

constexpr TextView kHead = marbelo::test::kPageHead;
constexpr TextView kTail = marbelo::test::kPageTail;
// The size of a page with no links; CheckWideSize subtracts it so that only link bytes remain.
constexpr std::uint64_t kEmptyPageBytes = kHead.size() + kTail.size();

// An anchor plus the window can leave the 32-bit range, for example 2147483647 + 4000, which is
// held at INT32_MAX.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Prints in upper case without a prefix; at most 8 hex digits plus the terminator fit in the
// buffer.
Text Hex(std::uint32_t bits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(bits));
  return buffer;
}

// A number field's text for v, in one of the spellings TextToInt takes;
// style 7 adds a trailing blank, which it refuses.
Text Spell(std::int32_t v, std::uint8_t style) {
  const Text decimal = std::to_string(v);
  // Styles 0 and 6 fall to plain decimal. Style 2 puts the zeros after the sign, so -5 gives
  // "-0005". In style 5, 0u - v wraps modulo 2^32, so v = -5 gives " -0x5".
  switch (style % 8) {
    case 1: return "   " + decimal;
    case 2: return v < 0 ? "-000" + decimal.substr(1) : "000" + decimal;
    case 3: return v < 0 ? decimal : "+" + decimal;
    case 4: return "$" + Hex(static_cast<std::uint32_t>(v));
    case 5: return " -0x" + Hex(0u - static_cast<std::uint32_t>(v));
    case 7: return decimal + " ";
    default: return decimal;
  }
}

// Stands in for the gauge: checks that the build drives it in the order of
// the rules and hands every call on to the gauge's model.
class CheckingDisplay : public marbelo::ProgressDisplay {
 public:
  // lines is the same PageLines the build writes to, so every progress call can count the lines
  // written so far.
  CheckingDisplay(const marbelo::PageLines& lines, std::int32_t first, std::int32_t last)
      : lines_(lines), first_(first), last_(last) {}

  void SetProgress(std::int32_t value) override {
    // The first call is the starting value, given before any link, so only later calls are checked
    // against the lines.
    if (calls_ != 0) CheckLinesThrough(value);
    Take(value);
  }

  // A run of values at once: set after the link line of its last number.
  void SetProgressThrough(std::int32_t from, std::int32_t to) override {
    // A run must follow the starting value and must not be empty.
    MARBELO_FUZZ_CHECK(calls_ != 0 && from <= to, "a run " + std::to_string(from) + ".." + std::to_string(to));
    CheckLinesThrough(to);
    // A 64-bit counter, so that a run ending at INT32_MAX does not overflow when it is
    // incremented.
    for (std::int64_t value = from; value <= to; ++value) Take(static_cast<std::int32_t>(value));
  }

  void SetMaxValue(std::int32_t value) override {
    // The maximum must be set exactly once, after the first value and before any link's value, and
    // it must equal the last number.
    MARBELO_FUZZ_CHECK(calls_ == 1 && !maxSet_, "the maximum is set out of turn");
    MARBELO_FUZZ_CHECK(value == last_, "the maximum is " + std::to_string(value));
    model_.SetMaxValue(value);
    maxSet_ = true;
    // From here the link values are expected to be first, first + 1, and so on.
    next_ = first_;
  }

  std::int64_t Calls() const { return calls_; }
  const marbelo::GaugeModel& Model() const { return model_; }

 private:
  // Head, body and the links up to `value`'s.
  void CheckLinesThrough(std::int32_t value) const {
    // For value == first three lines are expected: the two leading lines and the first link. The
    // 64-bit subtraction keeps a range that spans the whole 32-bit span from overflowing.
    MARBELO_FUZZ_CHECK(lines_.Count() == static_cast<std::size_t>(std::int64_t{value} - first_ + 3),
                       "progress " + std::to_string(value) + " with " + std::to_string(lines_.Count()) + " lines");
  }

  void Take(std::int32_t value) {
    // Only the first call is accepted before the maximum. Every later value must equal next_, so
    // the values go up one at a time with no gap and no repeat.
    if (calls_ == 0) {
      MARBELO_FUZZ_CHECK(value == first_, "the first progress is " + std::to_string(value));
    } else {
      MARBELO_FUZZ_CHECK(maxSet_, "progress " + std::to_string(value) + " before the maximum");
      MARBELO_FUZZ_CHECK(value == next_, "progress " + std::to_string(value) + " for " + std::to_string(next_));
      ++next_;
    }
    ++calls_;
    // Each value is also passed to a real model, so the final progress and percentage can be
    // checked afterwards.
    model_.SetProgress(value);
  }

  const marbelo::PageLines& lines_;
  std::int32_t first_, last_;
  // calls_ counts every value, including each member of a run.
  std::int64_t next_ = 0, calls_ = 0;
  bool maxSet_ = false;
  marbelo::GaugeModel model_;
};

// Walks the page text piece by piece; a piece that is not there is reported
// with the line it belongs to.
class PageReader {
 public:
  // inputs is held by reference, so it must outlive the reader.
  PageReader(TextView page, const std::string& inputs) : rest_(page), inputs_(inputs) {}
  void Expect(TextView piece, const char* line, std::int64_t number = 0) {
    // On a mismatch, shows the text actually found, up to 16 bytes longer than the expected piece.
    MARBELO_FUZZ_CHECK(rest_.starts_with(piece), inputs_ + ", " + line + " " + std::to_string(number) + ": expected " +
                                                     Escaped(piece) + ", found " +
                                                     Escaped(rest_.substr(0, piece.size() + 16)));
    rest_.remove_prefix(piece.size());
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  TextView rest_;
  const std::string& inputs_;
};

void CheckBuild(FuzzedDataProvider& in) {
  const std::int32_t first = Clamp32(in.PickValueInArray(kAnchors) + in.ConsumeIntegralInRange(-kWindow, kWindow));
  // last = first + r - 1 with r from -3 to 3000, so there are r links when r is positive, and none
  // when last falls before first. For example, first 10 and r = 0 give last 9 and an empty range.
  const std::int32_t last = Clamp32(std::int64_t{first} + in.ConsumeIntegralInRange<std::int64_t>(-3, kMostLinks) - 1);
  const Text firstText = Spell(first, in.ConsumeIntegral<std::uint8_t>());
  const Text lastText = Spell(last, in.ConsumeIntegral<std::uint8_t>());
  // Only the length of these bytes is used, as the padding width.
  const Text zeros = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 20));
  const Text folder = in.ConsumeRandomLengthString(600);
  const Text extension = in.ConsumeRandomLengthString(300);
  const std::size_t width = zeros.size();
  const std::string inputs = "first " + Escaped(firstText) + " last " + Escaped(lastText) + " zeros " +
                             std::to_string(width) + " folder " + Escaped(folder) + " extension " + Escaped(extension);

  // A page is only built when it stays small.
  const std::int64_t links = std::max<std::int64_t>(0, std::int64_t{last} - first + 1);
  // A rough bound on one link's size: the folder once, the extension twice, and the number twice
  // at the width or up to 11 characters. For example, a 600 byte folder, 300 byte extension and
  // width 20 give 1302 bytes per link, so 3000 links would exceed the limit and are skipped.
  const auto perLink = static_cast<std::int64_t>(40 + folder.size() + 2 * extension.size() + 2 * (width + 11));
  if (links * perLink > kMostPageBytes) return;

  const std::optional<std::uint64_t> bytes =
      marbelo::LinkPageByteCount(marbelo::test::RequestOf(folder, firstText, lastText, zeros, extension),
                                 marbelo::PageNumbers{first, last, width});
  // The size must be known beforehand for every range that is then built.
  MARBELO_FUZZ_CHECK(bytes.has_value(), "no size for " + inputs);

  marbelo::PageLines lines;
  // A line left over from an earlier page; the line counts below only hold if the build starts
  // from empty lines.
  lines.Append("a line of an earlier page");
  CheckingDisplay display(lines, first, last);
  // Only style 7 ends a text in a blank, so a trailing blank marks a text that must be refused.
  const bool lastRefused = lastText.back() == ' ', firstRefused = firstText.back() == ' ';
  try {
    marbelo::BuildLinkPage(lines, marbelo::test::RequestOf(folder, firstText, lastText, zeros, extension), display);
  } catch (const marbelo::EConvertError& e) {
    MARBELO_FUZZ_CHECK(lastRefused || firstRefused, inputs + ": " + e.Message());
    // The last number is read first, so its text is the one named.
    const Text named = lastRefused ? lastText : firstText;
    MARBELO_FUZZ_CHECK(e.Message() == "'" + named + "' is not a valid integer value", inputs + ": " + e.Message());
    // A refusal must leave no lines and must not have moved the gauge.
    MARBELO_FUZZ_CHECK(lines.Count() == 0 && lines.Text().empty(), inputs + ": lines left after a refusal");
    MARBELO_FUZZ_CHECK(display.Calls() == 0, inputs + ": the gauge moved before a refusal");
    return;
  } catch (const marbelo::ERangeError& e) {
    // A range error is allowed only when both texts were accepted and the last number is negative;
    // the page must still be empty.
    MARBELO_FUZZ_CHECK(!lastRefused && !firstRefused && last < 0, inputs + ": " + e.Message());
    MARBELO_FUZZ_CHECK(e.Message() == "Value must be between 1 and 2147483647", inputs + ": " + e.Message());
    MARBELO_FUZZ_CHECK(lines.Count() == 0 && lines.Text().empty(), inputs + ": lines left after a range error");
    return;
  }
  // Building through to the end needs both texts accepted and last not negative, even when the
  // range is empty.
  MARBELO_FUZZ_CHECK(!lastRefused && !firstRefused && last >= 0, inputs + ": built");

  const TextView page = lines.Text();
  MARBELO_FUZZ_CHECK(page.size() == *bytes,
                     inputs + ": " + std::to_string(page.size()) + " bytes, counted " + std::to_string(*bytes));
  // Beyond the links there are exactly four lines, and the gauge takes one starting value plus one
  // value per link.
  MARBELO_FUZZ_CHECK(lines.Count() == static_cast<std::size_t>(links + 4),
                     inputs + ": " + std::to_string(lines.Count()) + " lines");
  MARBELO_FUZZ_CHECK(display.Calls() == 1 + links, inputs + ": " + std::to_string(display.Calls()) + " progress calls");

  PageReader reader(page, inputs);
  reader.Expect(kHead, "head");
  for (std::int64_t n = first; n <= last; ++n) {
    // The library's padding is compared with zeros placed before std::to_string's text. For
    // example, n = 7 at width 3 gives "007", and n = -5 at width 4 gives "00-5", with the zeros
    // before the sign.
    const Text number = marbelo::PadWithZeros(marbelo::IntToText(static_cast<std::int32_t>(n)), width);
    const Text plain = std::to_string(n);
    const Text padded = Text(width > plain.size() ? width - plain.size() : 0, '0') + plain;
    MARBELO_FUZZ_CHECK(number == padded,
                       std::to_string(n) + " padded to " + std::to_string(width) + " is " + Escaped(number));
    // The link target is folder, number and extension, while the visible text is only the number
    // and extension. Each line ends in CR LF.
    reader.Expect("<a href=\"", "link", n);
    reader.Expect(folder, "link", n);
    reader.Expect(number, "link", n);
    reader.Expect(extension, "link", n);
    reader.Expect("\">", "link", n);
    reader.Expect(number, "link", n);
    reader.Expect(extension, "link", n);
    reader.Expect("</a><br>\r\n", "link", n);
  }
  reader.Expect(kTail, "tail");
  // After the tail there must be nothing more.
  MARBELO_FUZZ_CHECK(reader.AtEnd(), inputs + ": bytes after the last line");

  if (links > 0) {
    const marbelo::GaugeModel& gauge = display.Model();
    MARBELO_FUZZ_CHECK(gauge.Progress() == last, inputs + ": the gauge ends at " + std::to_string(gauge.Progress()));
    // With links, the gauge ends at last, at 100 percent, except when last is 0, where 0 of 0
    // shows 0.
    MARBELO_FUZZ_CHECK(gauge.Percent() == (last == 0 ? 0 : 100),
                       inputs + ": " + std::to_string(gauge.Percent()) + " %");
  }
}

// The size of a range is the sum of the sizes of its two halves, and one link
// has the size of its line: together they fix the size of any range.
void CheckWideSize(FuzzedDataProvider& in) {
  const auto a = in.ConsumeIntegral<std::int32_t>(), b = in.ConsumeIntegral<std::int32_t>();
  const std::int32_t low = std::min(a, b), high = std::max(a, b);
  const auto cut = static_cast<std::int32_t>(in.ConsumeIntegralInRange<std::int64_t>(low, high));
  const auto folder = in.ConsumeIntegralInRange<std::size_t>(0, 5000);
  const auto extension = in.ConsumeIntegralInRange<std::size_t>(0, 5000);
  const auto width = in.ConsumeIntegralInRange<std::size_t>(0, 30);
  const std::string inputs = std::to_string(low) + ".." + std::to_string(high) + " cut after " + std::to_string(cut) +
                             ", folder " + std::to_string(folder) + ", extension " + std::to_string(extension) +
                             ", width " + std::to_string(width);
  // The range and width come through PageNumbers; the folder and extension add only their lengths,
  // as repeated letters.
  const auto count = [&](std::int32_t from, std::int32_t to) {
    const std::optional<std::uint64_t> bytes = marbelo::LinkPageByteCount(
        marbelo::test::RequestOf(std::string(folder, 'f'), "0", "0", "", std::string(extension, 'e')),
        marbelo::PageNumbers{from, to, width});
    MARBELO_FUZZ_CHECK(bytes.has_value(), inputs + ": no size for " + std::to_string(from) + ".." + std::to_string(to));
    MARBELO_FUZZ_CHECK(*bytes >= kEmptyPageBytes, inputs);
    return *bytes - kEmptyPageBytes;
  };

  // A range given backwards must have no link bytes.
  if (low < high) MARBELO_FUZZ_CHECK(count(high, low) == 0, inputs + ": a backward range has links");
  const std::uint64_t whole = count(low, high);
  const std::uint64_t left = count(low, cut);
  // When cut is high, the right part is empty and is not counted, which also keeps cut + 1 from
  // overflowing at INT32_MAX.
  const std::uint64_t right = cut == high ? 0 : count(cut + 1, high);
  MARBELO_FUZZ_CHECK(whole == left + right, inputs + ": " + std::to_string(whole) + " != " + std::to_string(left) +
                                                " + " + std::to_string(right));
  // A number takes the width or its decimal length with any sign, whichever is greater.
  const std::size_t numberLength = std::max(width, std::to_string(cut).size());
  // Fixed pieces: 9 bytes of the opening tag, 2 closing the tag, 8 for the end of the link and
  // line break, and 2 for CR LF. For example, folder 3, extension 4, width 0 and cut 42 give
  // 9+3+2+4+2+2+4+8+2 = 36.
  const std::uint64_t line = 9 + folder + numberLength + extension + 2 + numberLength + extension + 8 + 2;
  MARBELO_FUZZ_CHECK(count(cut, cut) == line, inputs + ": one link of " + std::to_string(count(cut, cut)) + " bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The first byte chooses which property the rest of the input tests.
  if (in.ConsumeBool()) {
    CheckWideSize(in);
  } else {
    CheckBuild(in);
  }
  return 0;
}
