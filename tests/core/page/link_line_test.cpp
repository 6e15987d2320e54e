// The link line, described once: the line each form writes, and the size
// of each series as it foretells it, for every form and kind of input.
#include "core/page/link_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/chunk_sink.h"
#include "core/page/page_lines.h"
#include "core/page/series_writer.h"
#include "core/page/stream_lines.h"
#include "core/unreachable.h"
#include "tests/support/laid_lines.h"

namespace marbelo {
namespace {

struct AnyRangeDisplay : ProgressDisplay {
  void SetProgress(std::int32_t) override {}
  void SetMaxValue(std::int32_t) override {}
};

// Which front end lays the line, in which form.
enum class Front { Window, Page, List };

struct FormCase {
  std::string folder, extension;
  LinkText shows;
  Front front;
  std::string line;  // of the number 7, padded to 2

  LaidLine Laid() const {
    switch (front) {
      case Front::Window: return test::WindowLine(folder, extension);
      case Front::Page: return test::CommandLineLine(folder, extension, CommandLineForm::Page, shows);
      case Front::List: return test::CommandLineLine(folder, extension, CommandLineForm::List, shows);
    }
    NotAValueOfItsEnum();
  }
  bool Framed() const { return front != Front::List; }
};

constexpr LinkText kTheNumber = LinkText::NumberAndExtension, kTheSegment = LinkText::LastPathSegment;

// Written out by hand, from what each form promises its reader.
const FormCase kForms[] = {
    // The window: its texts as typed, a quote and an ampersand too.
    {"pics/a\"&b/", ".jpg", kTheNumber, Front::Window, "<a href=\"pics/a\"&b/07.jpg\">07.jpg</a><br>"},
    {"", "", kTheNumber, Front::Window, "<a href=\"07\">07</a><br>"},
    // The command line's page: an href a browser follows to the list's very address, a text it shows.
    {"http://h/my pics/", ".jpg?a=1&b=<2>", kTheNumber, Front::Page,
     "<a href=\"http://h/my%20pics/07.jpg?a=1&amp;b=%3C2%3E\">07.jpg?a=1&amp;b=&lt;2&gt;</a><br>"},
    {"http://h/фото/IMG_", ".jpg", kTheSegment, Front::Page,
     "<a href=\"http://h/%D1%84%D0%BE%D1%82%D0%BE/IMG_07.jpg\">IMG_07.jpg</a><br>"},
    {"http://h/", "/cover.jpg", kTheSegment, Front::Page, "<a href=\"http://h/07/cover.jpg\">cover.jpg</a><br>"},
    // A folder of its own: the number's segment with its slash, so the link has a text to click.
    {"http://h/gallery/", "/", kTheSegment, Front::Page, "<a href=\"http://h/gallery/07/\">07/</a><br>"},
    // The command line's list: the plain address.
    {"http://h/my pics/", ".jpg?a=1&b c", kTheSegment, Front::List, "http://h/my%20pics/07.jpg?a=1&b%20c"},
};

std::string Written(const LaidLine& line, const PageNumbers& numbers, TextView lineEnd) {
  test::ChunkSink sink;
  AnyRangeDisplay display;
  StreamLines lines(sink, lineEnd, 64);
  WriteSeries(lines, line, numbers, display);
  lines.Flush();
  return sink.Joined();
}

TEST(LinkLine, EachFormWritesTheLineItPromises) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.line);
    const std::string series = Written(c.Laid(), PageNumbers{7, 7, 2}, "\n");
    const std::string frameBefore = c.Framed() ? "<html><title>:: Dazo MARBELO ::</title>\n<body><p>\n" : "";
    const std::string frameAfter = c.Framed() ? "</p></html>\n</body>\n" : "";
    EXPECT_EQ(series, frameBefore + c.line + "\n" + frameAfter);
  }
}

TEST(LinkLine, AGlobsAddressLineIsTheLineWithoutANumber) {
  Text line;
  AppendAddressLine(line, "http://h/a b/p[1].jpg?x&y", CommandLineForm::Page);
  EXPECT_EQ(line, "<a href=\"http://h/a%20b/p[1].jpg?x&amp;y\">p[1].jpg?x&amp;y</a><br>");
  line.clear();
  AppendAddressLine(line, "http://h/a b/p[1].jpg?x&y", CommandLineForm::List);
  EXPECT_EQ(line, "http://h/a%20b/p[1].jpg?x&y");
}

// The size foretold is the size written, for every form, across the edges
// where number texts grow, among negative numbers and up to the greatest.
TEST(SeriesByteCount, IsTheSizeEachFormWrites) {
  const PageNumbers ranges[] = {
      {5, 3, 0},
      {0, 0, 1},
      {-12, 25, 3},
      {98, 101, 0},
      {999, 1001, 6},
      {-101, -99, 5},
      {9999999990, 10000000005, 0},
      {INT64_MAX - 30, INT64_MAX, 0},
      {INT64_MIN, INT64_MIN + 12, 0},
      {-3, 3, 25},
  };
  for (const FormCase& c : kForms) {
    const LaidLine line = c.Laid();
    for (const PageNumbers& numbers : ranges) {
      for (const TextView end : {TextView("\n"), TextView("\r\n")}) {
        SCOPED_TRACE(c.line + " " + std::to_string(numbers.First) + ".." + std::to_string(numbers.Last));
        EXPECT_EQ(SeriesByteCount(line, numbers, end), Written(line, numbers, end).size());
      }
    }
  }
}

TEST(SeriesByteCount, SaysWhenASeriesDoesNotFitIn64Bits) {
  const LaidLine line = test::WindowLine("f/", ".x");
  EXPECT_EQ(SeriesByteCount(line, PageNumbers{0, INT64_MAX, 0}, "\r\n"), std::nullopt);
  EXPECT_EQ(SeriesByteCount(line, PageNumbers{INT64_MIN, INT64_MAX, 0}, "\r\n"), std::nullopt);
  EXPECT_EQ(SeriesByteCount(line, PageNumbers{1, 4, std::size_t{1} << 62}, "\r\n"), std::nullopt);
}

}  // namespace
}  // namespace marbelo
