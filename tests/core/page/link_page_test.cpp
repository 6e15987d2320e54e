/*
 * Tests the link page, an HTML list of numbered links from a first number to a last. BuildLinkPage
 * fills PageLines from a PageRequest and reports progress to a display, and SavePageLines writes
 * the same bytes through PageFileStore. WriteSeries with StreamLines sends them out in
 * buffer-sized chunks. The tests also check that LinkPageByteCount foretells the page's size
 * exactly or says it passes 64 bits, and that a failed build drops earlier lines and leaves the
 * gauge as the rules say. The helpers PadWithZeros and AddHtmExtension are checked last.
 */
#include "core/page/link_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/window_models/gauge_model.h"
#include "core/page_file/page_file.h"
#include "core/page/page_lines.h"
#include "core/page/link_line.h"
#include "core/page/series_writer.h"
#include "core/page/stream_lines.h"
#include "tests/core/chunk_sink.h"
#include "tests/core/recording_display.h"
#include "tests/support/laid_lines.h"
#include "tests/support/page_frame.h"
#include "tests/support/page_request_of.h"
#include "tests/support/memory_file_steps.h"

namespace marbelo {
namespace {

using namespace std::string_literals;
using test::ChunkSink;

const std::string kHead{test::kPageHead};
const std::string kTail{test::kPageTail};

// One expected link line, ended by CRLF. The number and extension appear twice, in the href and as
// the visible text, without any escaping.
std::string Link(const std::string& folder, const std::string& number, const std::string& extension) {
  return "<a href=\"" + folder + number + extension + "\">" + number + extension + "</a><br>\r\n";
}

// The expected page: the fixed head, one Link for each number text in the given order, then the
// fixed tail. The numbers must be passed already padded.
std::string Page(const std::string& folder, const std::vector<std::string>& numbers, const std::string& extension) {
  std::string page = kHead;
  for (const std::string& number : numbers) page += Link(folder, number, extension);
  return page + kTail;
}

using test::MemoryFileSteps;

// Takes any maximum, a negative one too, so that pages of negative numbers
// can be built; the gauge's own rules are tested with GaugeModel.
struct AnyRangeDisplay : ProgressDisplay {
  void SetProgress(std::int32_t) override {}
  void SetMaxValue(std::int32_t) override {}
};

// The fields hold the texts as typed into the request. The zeros text pads by its length alone,
// and page holds the exact bytes expected.
struct PageCase {
  const char* name;
  std::string folder, first, last, zeros, extension;
  std::string page;
};

class PageTextTest : public ::testing::TestWithParam<PageCase> {};

// The built text and the file saved from it must match byte for byte, so saving neither adds nor
// changes a byte.
TEST_P(PageTextTest, InMemoryAndOnDiskByteForByte) {
  const PageCase& c = GetParam();
  PageLines lines;
  AnyRangeDisplay display;
  BuildLinkPage(lines, test::RequestOf(c.folder, c.first, c.last, c.zeros, c.extension), display);
  EXPECT_EQ(lines.Text(), c.page);

  MemoryFileSteps steps;
  PageFileStore store(steps);
  SavePageLines(lines, PathFromAscii("page.htm"), store);
  EXPECT_EQ(steps.files["page.htm"].content, c.page);
}

// The same bytes streamed, whatever the buffer: every chunk but the last
// fills it, and the lines split where it ends.
TEST_P(PageTextTest, StreamedThroughAnyBuffer) {
  const PageCase& c = GetParam();
  // Sizes 1 and 7 split lines, the fixed lines included, at many points, while 64 and the class's
  // own size hold whole lines. The request gives ReadPageNumbers blank folder and extension texts,
  // because WindowLine lays the line from c.folder and c.extension.
  for (const std::size_t buffer : {std::size_t{1}, std::size_t{7}, std::size_t{64}, StreamLines::kBufferBytes}) {
    SCOPED_TRACE("buffer " + std::to_string(buffer));
    ChunkSink sink;
    AnyRangeDisplay display;
    StreamLines lines(sink, "\r\n", buffer);
    WriteSeries(lines, test::WindowLine(c.folder, c.extension),
                ReadPageNumbers(test::RequestOf("", c.first, c.last, c.zeros, ""), NumberRules::Window, display),
                display);
    lines.Flush();
    EXPECT_EQ(sink.Joined(), c.page);
    EXPECT_TRUE(sink.EveryChunkButTheLastHas(buffer));
  }
}

// Padding counts only the pad's length: '#' and three blanks pad like zeros of that length. One
// character pads nothing, since every number has a digit. Zeros go in front of the minus sign, so
// -2 padded to 3 is "0-2". Numbers longer than the pad are never cut, and a last below the first
// gives only the fixed lines.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PageTextTest,
    ::testing::Values(
        PageCase{"PaddedToThree", "pics/", "8", "11", "000", ".jpg",
                 "<html><title>:: Dazo MARBELO ::</title>\r\n"
                 "<body><p>\r\n"
                 "<a href=\"pics/008.jpg\">008.jpg</a><br>\r\n"
                 "<a href=\"pics/009.jpg\">009.jpg</a><br>\r\n"
                 "<a href=\"pics/010.jpg\">010.jpg</a><br>\r\n"
                 "<a href=\"pics/011.jpg\">011.jpg</a><br>\r\n"
                 "</p></html>\r\n"
                 "</body>\r\n"},
        PageCase{"OneZeroPadsNothing", "pics/", "8", "11", "0", ".jpg", Page("pics/", {"8", "9", "10", "11"}, ".jpg")},
        PageCase{"OnlyTheLengthOfZerosCounts", "pics/", "8", "11", "#", ".jpg",
                 Page("pics/", {"8", "9", "10", "11"}, ".jpg")},
        PageCase{"ThreeBlanksPadToThree", "p/", "7", "7", "   ", ".gif", Page("p/", {"007"}, ".gif")},
        PageCase{"ZerosGoBeforeTheSign", "p/", "-2", "1", "000", ".gif",
                 Page("p/", {"0-2", "0-1", "000", "001"}, ".gif")},
        PageCase{"NumbersOutgrowThePad", "p/", "98", "101", "00", ".gif",
                 Page("p/", {"98", "99", "100", "101"}, ".gif")},
        PageCase{"LastBelowFirstGivesTheFixedLines", "p/", "5", "3", "000", ".gif", kHead + kTail},
        PageCase{"ZeroToZero", "p/", "0", "0", "#", ".gif", Page("p/", {"0"}, ".gif")},
        PageCase{"EndsAtTheLargestNumber", "p/", "2147483646", "2147483647", "", ".gif",
                 Page("p/", {"2147483646", "2147483647"}, ".gif")},
        PageCase{"StartsAtTheSmallestNumber", "p/", "-2147483648", "-2147483647", "000", ".gif",
                 Page("p/", {"-2147483648", "-2147483647"}, ".gif")},
        PageCase{"NegativeOnly", "p/", "-11", "-9", "000", ".gif", Page("p/", {"-11", "-10", "0-9"}, ".gif")},
        PageCase{"EmptyFolderAndExtension", "", "1", "2", "", "",
                 kHead + "<a href=\"1\">1</a><br>\r\n<a href=\"2\">2</a><br>\r\n" + kTail},
        // A quote, "&", "<", a blank and Cyrillic Windows-1251 bytes, nothing escaped.
        PageCase{"FolderAndExtensionBytesUnchanged", "a\"b&c<d \xEA\xE0\xF0/", "7", "7", "", ".\xE6\xEF\xE3",
                 kHead + "<a href=\"a\"b&c<d \xEA\xE0\xF0/7.\xE6\xEF\xE3\">7.\xE6\xEF\xE3</a><br>\r\n" + kTail}),
    [](const auto& param) { return std::string(param.param.name); });

// Across the edges where number texts grow, the page holds each number once,
// padded, and LinkPageByteCount foretells its size.
TEST(LinkPage, TextAndSizeAcrossEveryBandEdge) {
  struct Range {
    std::int32_t first, last;
  };
  // The ranges straddle each point where a number text gains a digit or a minus sign, plus both
  // 32-bit ends. The pads run up to and past 11, the length of INT32_MIN's text.
  const Range ranges[] = {
      {5, 3},
      {0, 0},
      {-12, -8},
      {-101, -99},
      {-3, 3},
      {0, 1200},
      {9, 10},
      {99, 100},
      {98, 101},
      {999, 1001},
      {99990, 100010},
      {999999998, 1000000001},
      {INT32_MIN, INT32_MIN + 2},
      {INT32_MAX - 2, INT32_MAX},
  };
  const std::size_t pads[] = {0, 1, 2, 3, 5, 10, 11, 12, 40};
  for (const Range& r : ranges) {
    for (std::size_t pad : pads) {
      SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last) + " pad " + std::to_string(pad));
      std::vector<std::string> numbers;
      // n is 64-bit, so the loop can step past INT32_MAX and end, where a 32-bit ++n would
      // overflow.
      for (std::int64_t n = r.first; n <= r.last; ++n) {
        const std::string digits = std::to_string(n);
        // Expected padding, for example n = -9 with pad 3: "-9" is 2 long, so one '0' goes in
        // front, giving "0-9".
        numbers.push_back(std::string(pad > digits.size() ? pad - digits.size() : 0, '0') + digits);
      }
      PageLines lines;
      AnyRangeDisplay display;
      const PageRequest request = test::RequestOf("http://host/x/", std::to_string(r.first), std::to_string(r.last),
                                                  std::string(pad, '0'), ".jpeg");
      BuildLinkPage(lines, request, display);
      EXPECT_EQ(lines.Text(), Page("http://host/x/", numbers, ".jpeg"));
      // The four extra lines are the head's two and the tail's two.
      EXPECT_EQ(lines.Count(), numbers.size() + 4);
      EXPECT_EQ(LinkPageByteCount(request, PageNumbers{r.first, r.last, pad}), lines.Text().size());
      // Held in exactly its own size.
      EXPECT_EQ(lines.Capacity(), lines.Text().size());
    }
  }
}

// 74 is 41 + 11 for the head's two lines and 13 + 9 for the tail's. 21 is 9 for '<a href="', 2 for
// '">' and 10 for '</a><br>' with its CRLF.
TEST(LinkPageByteCount, CoversTheWholeIntegerRangeOrSaysItDoesNotFit) {
  const PageRequest empty = test::RequestOf("", "0", "0", "", "");
  // Every 32-bit number once, empty folder and extension: 21 bytes a link plus
  // each number text twice, plus the 74 bytes of the fixed lines.
  EXPECT_EQ(LinkPageByteCount(empty, PageNumbers{INT32_MIN, INT32_MAX, 0}), 175944182084ull);
  // Eight links each hold a 2^62-byte number text twice, which passes 64 bits. The next two ranges
  // hold 2^63 and 2^64 numbers, too many links to count in 64 bits.
  EXPECT_EQ(LinkPageByteCount(empty, PageNumbers{0, 7, std::size_t{1} << 62}), std::nullopt);
  EXPECT_EQ(LinkPageByteCount(empty, PageNumbers{0, INT64_MAX, 0}), std::nullopt);
  EXPECT_EQ(LinkPageByteCount(empty, PageNumbers{INT64_MIN, INT64_MAX, 0}), std::nullopt);
  EXPECT_EQ(LinkPageByteCount(empty, PageNumbers{5, 3, std::size_t{1} << 62}), 74u);  // no links: the fixed lines
}

using test::RecordingDisplay;

// The numbers are read first: progress is set to the first number and the maximum to the last.
// Then comes one progress call per link from 3 to 5. Seven lines are three links plus the four
// fixed lines.
TEST(BuildLinkPage, ReadsTheNumbersBeforeAnyLineAndSetsProgressBeforeMaximum) {
  PageLines lines;
  RecordingDisplay display;
  BuildLinkPage(lines, test::RequestOf("f/", "3", "5", "", ".x"), display);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"progress 3", "max 5", "progress 3", "progress 4", "progress 5"}));
  EXPECT_EQ(lines.Count(), 7u);
}

// In the row where both fields are bad, the last field's error is the one thrown.
struct FailureCase {
  const char* name;
  std::string first, last;
  bool rangeError;  // else a conversion error
  std::string message;
  std::int32_t progressAfter;  // the gauge starts at MaxValue 3, Progress 3
};

class BuildFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A good build of 1..3 first sets MaxValue and Progress to 3 and leaves lines, and every failed
// build must clear those lines.
TEST_P(BuildFailureTest, LeavesNoLinesAndTheGaugeAsTheRuleSays) {
  const FailureCase& c = GetParam();
  PageLines lines;
  GaugeModel gauge;
  BuildLinkPage(lines, test::RequestOf("f/", "1", "3", "", ".x"),
                gauge);  // an earlier page that the failed build must drop
  const long long redrawsBefore = gauge.RedrawCount();
  try {
    BuildLinkPage(lines, test::RequestOf("f/", c.first, c.last, "000", ".x"), gauge);
    FAIL() << "built";
  } catch (const Error& e) {
    EXPECT_EQ(dynamic_cast<const ERangeError*>(&e) != nullptr, c.rangeError);
    EXPECT_EQ(dynamic_cast<const EConvertError*>(&e) != nullptr, !c.rangeError);
    EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_EQ(lines.Count(), 0u);
  EXPECT_EQ(lines.Text(), "");
  EXPECT_EQ(gauge.MaxValue(), 3);
  EXPECT_EQ(gauge.Progress(), c.progressAfter);
  // When progress did not move, the redraw count must not move either, so a failure that leaves
  // the gauge alone does not redraw it.
  if (c.progressAfter == 3) {
    EXPECT_EQ(gauge.RedrawCount(), redrawsBefore);
  }
}

// A negative last number is a range error with the gauge's message. Progress has by then moved to
// the first number, clamped to 0 when negative, because progress is set before the maximum.
// Conversion errors leave progress at 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuildFailureTest,
    ::testing::Values(
        FailureCase{"EmptyLast", "0", "", false, "'' is not a valid integer value", 3},
        FailureCase{"LastWithTrailingBlank", "0", "7 ", false, "'7 ' is not a valid integer value", 3},
        FailureCase{"BadFirst", "1a", "10", false, "'1a' is not a valid integer value", 3},
        FailureCase{"BothBadNamesTheLast", "first", "last", false, "'last' is not a valid integer value", 3},
        FailureCase{"LastBelowZero", "2", "-1", true, "Value must be between 1 and 2147483647", 2},
        FailureCase{"LastBelowZeroFirstClamped", "-7", "-1", true, "Value must be between 1 and 2147483647", 0}),
    [](const auto& param) { return std::string(param.param.name); });

// Zero is taken as the gauge's maximum, where a negative last is refused. With the first number 5
// above the last 0, only the fixed lines are built.
TEST(BuildLinkPage, AcceptsALastNumberOfZero) {
  PageLines lines;
  GaugeModel gauge;
  BuildLinkPage(lines, test::RequestOf("f/", "5", "0", "", ".x"), gauge);
  EXPECT_EQ(lines.Text(), kHead + kTail);
  EXPECT_EQ(gauge.MaxValue(), 0);
}

// The second build replaces the first page rather than appending to it: 6 lines are two links plus
// the four fixed lines.
TEST(BuildLinkPage, ASecondBuildHoldsOnlyItsOwnPage) {
  PageLines lines;
  GaugeModel gauge;
  BuildLinkPage(lines, test::RequestOf("long/folder/", "1", "30", "0000", ".jpg"), gauge);
  BuildLinkPage(lines, test::RequestOf("f/", "7", "8", "", ".x"), gauge);
  EXPECT_EQ(lines.Text(), Page("f/", {"7", "8"}, ".x"));
  EXPECT_EQ(lines.Count(), 6u);
}

// The width is a minimum: zeros fill in front of any sign, a longer text is kept whole, and an
// empty text becomes all zeros.
TEST(PadWithZeros, FillsInFrontAndNeverCuts) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* padded;
  };
  for (const Case& c : {Case{"7", 0, "7"}, Case{"7", 1, "7"}, Case{"7", 3, "007"}, Case{"-5", 3, "0-5"},
                        Case{"123", 2, "123"}, Case{"123", 3, "123"}, Case{"", 2, "00"}}) {
    EXPECT_EQ(PadWithZeros(c.text, c.width), c.padded) << c.text << " to " << c.width;
  }
}

// A dot anywhere in the path, a folder name included, blocks the extension, so "my.pages/list"
// stays without one.
TEST(AddHtmExtension, AddsOnlyWhenThePathHoldsNoDotAtAll) {
  namespace fs = std::filesystem;
  EXPECT_EQ(AddHtmExtension(fs::path("pages") / "list"), fs::path("pages") / "list.htm");
  EXPECT_EQ(AddHtmExtension(fs::path("my.pages") / "list"), fs::path("my.pages") / "list");
  EXPECT_EQ(AddHtmExtension(fs::path("pages") / "list.html"), fs::path("pages") / "list.html");
  EXPECT_EQ(AddHtmExtension(fs::path("pages") / "list.txt"), fs::path("pages") / "list.txt");
}

}  // namespace
}  // namespace marbelo
