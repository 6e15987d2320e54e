// The link line, described once: the line each form writes, and the size
// of each series as it foretells it, for every form and kind of input.
#include "core/link_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chunk_sink.h"
#include "core/page_lines.h"
#include "core/series_writer.h"
#include "core/stream_lines.h"

namespace marbelo {
namespace {

struct AnyRangeDisplay : ProgressDisplay {
  void SetProgress(std::int32_t) override {}
  void SetMaxValue(std::int32_t) override {}
};

struct FormCase {
  LineInputs inputs;
  LineForm form;
  std::string line;  // of the number 7, padded to 2
};

// Written out by hand, from what each form promises its reader.
const FormCase kForms[] = {
    // The window: its texts as typed, a quote and an ampersand too.
    {{"pics/a\"&b/", ".jpg"}, LineForm::WindowPage, "<a href=\"pics/a\"&b/07.jpg\">07.jpg</a><br>"},
    {{"", ""}, LineForm::WindowPage, "<a href=\"07\">07</a><br>"},
    // The command line's page: an href a browser follows to the list's very address, a text it shows.
    {{"http://h/my pics/", ".jpg?a=1&b=<2>"}, LineForm::CommandLinePage,
     "<a href=\"http://h/my%20pics/07.jpg?a=1&amp;b=%3C2%3E\">07.jpg?a=1&amp;b=&lt;2&gt;</a><br>"},
    {{"http://h/фото/IMG_", ".jpg", LinkText::LastPathSegment}, LineForm::CommandLinePage,
     "<a href=\"http://h/%D1%84%D0%BE%D1%82%D0%BE/IMG_07.jpg\">IMG_07.jpg</a><br>"},
    {{"http://h/", "/cover.jpg", LinkText::LastPathSegment}, LineForm::CommandLinePage,
     "<a href=\"http://h/07/cover.jpg\">cover.jpg</a><br>"},
    // A folder of its own: the number's segment with its slash, so the link has a text to click.
    {{"http://h/gallery/", "/", LinkText::LastPathSegment}, LineForm::CommandLinePage,
     "<a href=\"http://h/gallery/07/\">07/</a><br>"},
    // The command line's list: the plain address.
    {{"http://h/my pics/", ".jpg?a=1&b c", LinkText::LastPathSegment}, LineForm::CommandLineList,
     "http://h/my%20pics/07.jpg?a=1&b%20c"},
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
    const std::string series = Written(LayLine(c.inputs, c.form), PageNumbers{7, 7, 2}, "\n");
    const std::string frameBefore = IsPage(c.form) ? "<html><title>:: Dazo MARBELO ::</title>\n<body><p>\n" : "";
    const std::string frameAfter = IsPage(c.form) ? "</p></html>\n</body>\n" : "";
    EXPECT_EQ(series, frameBefore + c.line + "\n" + frameAfter);
  }
}

TEST(LinkLine, AGlobsAddressLineIsTheLineWithoutANumber) {
  Text line;
  AppendAddressLine(line, "http://h/a b/p[1].jpg?x&y", LineForm::CommandLinePage);
  EXPECT_EQ(line, "<a href=\"http://h/a%20b/p[1].jpg?x&amp;y\">p[1].jpg?x&amp;y</a><br>");
  line.clear();
  AppendAddressLine(line, "http://h/a b/p[1].jpg?x&y", LineForm::CommandLineList);
  EXPECT_EQ(line, "http://h/a%20b/p[1].jpg?x&y");
}

// The size foretold is the size written, for every form, across the edges
// where number texts grow, among negative numbers and up to the greatest.
TEST(SeriesByteCount, IsTheSizeEachFormWrites) {
  const PageNumbers ranges[] = {
      {5, 3, 0},      {0, 0, 1},       {-12, 25, 3},    {98, 101, 0},     {999, 1001, 6},
      {-101, -99, 5}, {9999999990, 10000000005, 0},   {INT64_MAX - 30, INT64_MAX, 0},
      {INT64_MIN, INT64_MIN + 12, 0}, {-3, 3, 25},
  };
  for (const FormCase& c : kForms) {
    const LaidLine line = LayLine(c.inputs, c.form);
    for (const PageNumbers& numbers : ranges) {
      for (const TextView end : {TextView("\n"), TextView("\r\n")}) {
        SCOPED_TRACE(c.line + " " + std::to_string(numbers.First) + ".." + std::to_string(numbers.Last));
        EXPECT_EQ(SeriesByteCount(line, numbers, end), Written(line, numbers, end).size());
      }
    }
  }
}

TEST(SeriesByteCount, SaysWhenASeriesDoesNotFitIn64Bits) {
  const LaidLine line = LayLine({"f/", ".x"}, LineForm::WindowPage);
  EXPECT_EQ(SeriesByteCount(line, PageNumbers{0, INT64_MAX, 0}, "\r\n"), std::nullopt);
  EXPECT_EQ(SeriesByteCount(line, PageNumbers{INT64_MIN, INT64_MAX, 0}, "\r\n"), std::nullopt);
  EXPECT_EQ(SeriesByteCount(line, PageNumbers{1, 4, std::size_t{1} << 62}, "\r\n"), std::nullopt);
}

}  // namespace
}  // namespace marbelo
