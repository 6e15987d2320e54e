// Streaming: the buffer that hands full chunks to a sink, and the page and
// the address list written through it across the buffer's edges.
#include "core/page_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chunk_sink.h"

namespace marbelo {
namespace {

using test::ChunkSink;

// Accepts any progress value or maximum and keeps nothing, so the writers can report over any
// range while the tests look only at the bytes.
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
  // With a 4-byte buffer and "\n", the lines "abc", "" and "defgh" make the 11 bytes
  // "abc\n\ndefgh\n", handed over as two full chunks of 4 and the 3 left at the flush; the empty
  // line adds only its line end.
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
    // A second flush with nothing buffered is expected to hand over no empty chunk, as the case
    // with no lines expects no chunk at all.
    stream.Flush();
    EXPECT_EQ(sink.chunks, c.chunks) << c.buffer;
  }
}

// Left-pads with zeros up to `width`; a width at or below the digit count leaves the digits alone,
// so Padded(7, 3) is "007" and Padded(1234, 3) is "1234".
std::string Padded(std::int64_t n, std::size_t width) {
  const std::string digits = std::to_string(n);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

struct Range {
  std::int32_t first, last;
};
// Ranges across zero, across a digit count (99 to 100), up to the largest int32, and one with
// first after last, for which no link line is expected; the expected loops count in int64, so
// stepping past INT32_MAX ends them instead of wrapping.
constexpr Range kRanges[] = {{-3, 3}, {98, 101}, {INT32_MAX - 2, INT32_MAX}, {5, 3}};
// A link line here has 50 bytes and more: buffers below, at and about that
// size, and pad widths larger than the buffer.
constexpr std::size_t kBuffers[] = {5, 50, 51, 68, 4096};
constexpr std::size_t kPads[] = {0, 3, 300, 5000};

TEST(WriteLinkPage, CrossesBufferEdgesInTheMiddleOfLines) {
  const std::string folder = "http://host/pics/", extension = ".jpeg";
  for (const Range& r : kRanges) {
    for (const std::size_t pad : kPads) {
      std::string expected = "<html><title>:: Dazo MARBELO ::</title>\r\n<body><p>\r\n";
      for (std::int64_t n = r.first; n <= r.last; ++n) {
        const std::string number = Padded(n, pad);
        expected += "<a href=\"" + folder + number + extension + "\">" + number + extension + "</a><br>\r\n";
      }
      expected += "</p></html>\r\n</body>\r\n";
      for (const std::size_t buffer : kBuffers) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last) + " pad " + std::to_string(pad) +
                     " buffer " + std::to_string(buffer));
        ChunkSink sink;
        AnyRangeDisplay display;
        StreamLines lines(sink, "\r\n", buffer);
        // The pad is given as a run of '#' here and of '0' in the address list, yet both
        // expectations pad with zeros, so only the pad's length is expected to set the width.
        WriteLinkPage(lines, folder, extension,
                      ReadPageNumbers(std::to_string(r.first), std::to_string(r.last), std::string(pad, '#'), display),
                      display);
        lines.Flush();
        EXPECT_EQ(sink.Joined(), expected);
        // The sizes of the chunks are checked against the buffer as well as the joined bytes, so a
        // writer that flushes early fails even when the text is right.
        EXPECT_TRUE(sink.EveryChunkButTheLastHas(buffer));
      }
    }
  }
}

TEST(WriteAddressList, OneAddressALineWithItsLineEnd) {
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
          WriteAddressList(lines, folder, extension,
                           ReadPageNumbers(std::to_string(r.first), std::to_string(r.last), std::string(pad, '0'),
                                           display),
                           display);
          lines.Flush();
          EXPECT_EQ(sink.Joined(), expected);
          EXPECT_TRUE(sink.EveryChunkButTheLastHas(buffer));
        }
      }
    }
  }
}

}  // namespace
}  // namespace marbelo
