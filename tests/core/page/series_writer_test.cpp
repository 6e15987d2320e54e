// Streaming: the buffer that hands full chunks to a sink, and the page and
// the address list written through it across the buffer's edges.
#include "core/page/series_writer.h"
#include "core/page/stream_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/chunk_sink.h"
#include "core/page/page_request.h"
#include "tests/support/laid_lines.h"
#include "tests/support/page_frame.h"
#include "tests/support/page_request_of.h"
#include "tests/core/recording_display.h"
#include "core/address/url_glob.h"

namespace marbelo {
namespace {

using test::ChunkSink;

struct AnyRangeDisplay : ProgressDisplay {
  void SetProgress(std::int32_t) override {}
  void SetMaxValue(std::int32_t) override {}
};

TEST(StreamLines, HandsOverFullBuffersSplittingLinesWhereTheyEnd) {
  struct Case {
    std::size_t buffer;
    const char* lineEnd;
    std::vector<std::string> lines, chunks;
  };
  const Case cases[] = {
      {4, "\n", {"abc", "", "defgh"}, {"abc\n", "\ndef", "gh\n"}},
      {3, "\r\n", {"abcdefgh"}, {"abc", "def", "gh\r", "\n"}},  // a line longer than the buffer
      {3, "\r\n", {"a"}, {"a\r\n"}},
      {8, "\n", {}, {}},
  };
  for (const Case& c : cases) {
    ChunkSink sink;
    StreamLines stream(sink, c.lineEnd, c.buffer);
    for (const std::string& line : c.lines) stream.Append(line);
    stream.Flush();
    stream.Flush();
    EXPECT_EQ(sink.chunks, c.chunks) << c.buffer;
  }
}

std::string Padded(std::int64_t n, std::size_t width) {
  const std::string digits = std::to_string(n);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

struct Range {
  std::int32_t first, last;
};
// Single lines, whole decades (a multiple of ten to the next nine) between
// them, the numbers' width growing inside a range, the greatest numbers.
constexpr Range kRanges[] = {{-3, 3},     {98, 101}, {INT32_MAX - 2, INT32_MAX}, {5, 3}, {0, 9}, {7, 33}, {-12, 25},
                             {985, 1012}, {90, 100}, {INT32_MAX - 27, INT32_MAX}};
// A link line here has 50 bytes and more: buffers below, at and about that
// size, and pad widths larger than the buffer.
constexpr std::size_t kBuffers[] = {5, 50, 51, 68, 4096};
constexpr std::size_t kPads[] = {0, 3, 300, 5000};

TEST(WriteSeries, APageCrossesBufferEdgesInTheMiddleOfLines) {
  const std::string folder = "http://host/pics/", extension = ".jpeg";
  for (const Range& r : kRanges) {
    for (const std::size_t pad : kPads) {
      std::string expected{test::kPageHead};
      for (std::int64_t n = r.first; n <= r.last; ++n) {
        const std::string number = Padded(n, pad);
        expected += "<a href=\"" + folder + number + extension + "\">" + number + extension + "</a><br>\r\n";
      }
      expected += test::kPageTail;
      for (const std::size_t buffer : kBuffers) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last) + " pad " + std::to_string(pad) +
                     " buffer " + std::to_string(buffer));
        ChunkSink sink;
        AnyRangeDisplay display;
        StreamLines lines(sink, "\r\n", buffer);
        WriteSeries(lines, test::WindowLine(folder, extension),
                    ReadPageNumbers(
                        test::RequestOf("", std::to_string(r.first), std::to_string(r.last), std::string(pad, '#'), ""),
                        NumberRules::Window, display),
                    display);
        lines.Flush();
        EXPECT_EQ(sink.Joined(), expected);
        EXPECT_TRUE(sink.EveryChunkButTheLastHas(buffer));
      }
    }
  }
}

TEST(WriteSeries, AListHasOneAddressALineWithItsLineEnd) {
  const std::string folder = "http://h/x/", extension = ".jpeg";
  for (const Range& r : kRanges) {
    for (const std::size_t pad : kPads) {
      for (const std::string end : {"\n", "\r\n"}) {
        std::string expected;
        for (std::int64_t n = r.first; n <= r.last; ++n) expected += folder + Padded(n, pad) + extension + end;
        for (const std::size_t buffer : kBuffers) {
          SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last) + " pad " + std::to_string(pad) +
                       " buffer " + std::to_string(buffer));
          ChunkSink sink;
          AnyRangeDisplay display;
          StreamLines lines(sink, end, buffer);
          WriteSeries(lines, test::CommandLineLine(folder, extension, CommandLineForm::List),
                      ReadPageNumbers(test::RequestOf("", std::to_string(r.first), std::to_string(r.last),
                                                      std::string(pad, '0'), ""),
                                      NumberRules::Window, display),
                      display);
          lines.Flush();
          EXPECT_EQ(sink.Joined(), expected);
          EXPECT_TRUE(sink.EveryChunkButTheLastHas(buffer));
        }
      }
    }
  }
}

// Where two long texts first differ, and a little of each there.
std::string FirstDifference(const std::string& got, const std::string& wanted) {
  if (got == wanted) return "";
  std::size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return "at byte " + std::to_string(at) + ": got \"" + got.substr(from, 80) + "\", wanted \"" +
         wanted.substr(from, 80) + "\"";
}

// Where the buffer holds hundreds of lines, runs of them are counted up in
// the buffer itself: across the widths' edges, padded or not, up to the
// greatest number, one number place or two, each chunk whole lines.
using test::RecordingDisplay;

TEST(WriteSeries, RunsCountedInTheBufferGiveEveryLine) {
  struct Case {
    std::int64_t first, last;
    std::size_t pad;
  };
  const Case cases[] = {{0, 25000, 0},     {95, 100904, 0},      {990, 1010, 0},
                        {7, 40123, 6},     {999000, 1003456, 0}, {INT64_MAX - 23456, INT64_MAX, 0},
                        {12340, 99999, 0}, {100, 1099, 0},       {100, 1999, 0},
                        {0, 2345, 1000}};
  for (const Case& c : cases) {
    for (const bool page : {false, true}) {
      const LaidLine line =
          page ? test::WindowLine("p/", ".x") : test::CommandLineLine("p/", ".x", CommandLineForm::List);
      std::string expected;
      for (std::int64_t n = c.first;; ++n) {
        const std::string number = Padded(n, c.pad);
        expected += page ? "<a href=\"p/" + number + ".x\">" + number + ".x</a><br>\n" : "p/" + number + ".x\n";
        if (n == c.last) break;
      }
      if (page) {
        expected = "<html><title>:: Dazo MARBELO ::</title>\n<body><p>\n" + expected + "</p></html>\n</body>\n";
      }
      for (const std::size_t buffer :
           {std::size_t{16384}, std::size_t{65536}, std::size_t{200000}, StreamLines::kBufferBytes}) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " pad " + std::to_string(c.pad) +
                     " buffer " + std::to_string(buffer));
        ChunkSink sink;
        RecordingDisplay display;
        StreamLines lines(sink, "\n", buffer);
        WriteSeries(lines, line, PageNumbers{c.first, c.last, c.pad, true}, display);
        lines.Flush();
        EXPECT_EQ(FirstDifference(sink.Joined(), expected), "");
        for (const std::string& chunk : sink.chunks) EXPECT_TRUE(!chunk.empty() && chunk.size() <= buffer);
        // The display ends on the last line.
        ASSERT_FALSE(display.calls.empty());
        EXPECT_EQ(display.calls.back(), "progress " + std::to_string(static_cast<std::uint64_t>(c.last - c.first)));
      }
    }
  }
}

struct Stop {};

// Stops the page after its first chunk.
struct StoppingSink : ByteSink {
  void Write(std::string_view) override { throw Stop(); }
};

// A glob's addresses count from 0 on the display; a count beyond its 32 bits
// is divided down (2^33 by 5) so that the last address shows 100 %.
TEST(WriteGlobSeries, DrivesTheDisplayFromZeroToTheCount) {
  ChunkSink sink;
  RecordingDisplay display;
  StreamLines lines(sink, "\n", 4);
  WriteGlobSeries(lines, UrlGlob("{a,b,c}"), CommandLineForm::List, display);
  lines.Flush();
  EXPECT_EQ(sink.Joined(), "a\nb\nc\n");
  EXPECT_EQ(display.calls, (std::vector<std::string>{"progress 0", "max 2", "progress 0", "progress 1", "progress 2"}));

  StoppingSink stopping;
  RecordingDisplay huge;
  StreamLines stopped(stopping, "\n", 64);
  EXPECT_THROW(WriteGlobSeries(stopped, UrlGlob("[1-8589934592]"), CommandLineForm::List, huge), Stop);
  ASSERT_GE(huge.calls.size(), 2u);
  EXPECT_EQ(huge.calls[1], "max 1717986918");
}

// The command line's wide numbers count the range from 0 on the display,
// divided down where it is wider than the display's 32 bits, up to every
// number of 64 bits; a range that runs down is refused.
// The wide numbers' lines up to the greatest 64-bit number: its last whole
// decade and the lines after it, and a count that stops there.
TEST(WriteSeries, WideNumbersUpToTheGreatest) {
  for (const char* first : {"9223372036854775780", "9223372036854775798", "9223372036854775800"}) {
    SCOPED_TRACE(first);
    std::string expected;
    for (std::int64_t n = std::stoll(first);; ++n) {
      expected += "p/" + std::to_string(n) + "\n";
      if (n == INT64_MAX) break;
    }
    ChunkSink sink;
    AnyRangeDisplay display;
    StreamLines lines(sink, "\n", 64);
    WriteSeries(lines, test::CommandLineLine("p/", "", CommandLineForm::List),
                ReadPageNumbers(test::RequestOf("", first, "9223372036854775807", "#", ""), NumberRules::Wide, display),
                display);
    lines.Flush();
    EXPECT_EQ(sink.Joined(), expected);
  }
}

TEST(ReadPageNumbers, ByTheWideRulesTheDisplayCountsTheRangeWhateverItsWidth) {
  struct Case {
    const char *first, *last;
    const char* max;                 // as the reader sets it up
    std::vector<std::string> lines;  // the first lines, until the sink stops the page
  };
  const Case cases[] = {
      {"50", "52", "max 2", {"progress 0", "progress 1", "progress 2"}},
      {"1600000000000", "1600000000002", "max 2", {"progress 0", "progress 1", "progress 2"}},
      // 2^63 numbers: each index divided by 2^32 + 1.
      {"0", "9223372036854775807", "max 2147483647", {"progress 0"}},
      // All 2^64: divided by 2^33.
      {"-9223372036854775808", "9223372036854775807", "max 2147483647", {"progress 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last);
    RecordingDisplay display;
    const PageNumbers numbers =
        ReadPageNumbers(test::RequestOf("", c.first, c.last, "#", ""), NumberRules::Wide, display);
    EXPECT_EQ(display.calls, (std::vector<std::string>{"progress 0", c.max}));
    display.calls.clear();
    ChunkSink sink;
    StreamLines lines(sink, "\n", 64);
    if (c.lines.size() == 3) {
      WriteSeries(lines, test::CommandLineLine("p/", ".jpg", CommandLineForm::List), numbers, display);
    } else {
      StoppingSink stopping;
      StreamLines stopped(stopping, "\n", 64);
      EXPECT_THROW(WriteSeries(stopped, test::CommandLineLine("p/", ".jpg", CommandLineForm::List), numbers, display),
                   Stop);
    }
    const std::vector<std::string> first(display.calls.begin(),
                                         display.calls.begin() + static_cast<std::ptrdiff_t>(c.lines.size()));
    EXPECT_EQ(first, c.lines);
  }
  try {
    RecordingDisplay display;
    ReadPageNumbers(test::RequestOf("", "030", "12", "#", ""), NumberRules::Wide, display);
    ADD_FAILURE() << "a range that runs down";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(),
              "the last number '12' is below the first, '030': a page counts up from its first number "
              "to its last");
  }
}

}  // namespace
}  // namespace marbelo
