// marbelo-page as a process writes the window's page, byte for byte, where
// its addresses need nothing; where they do, its own: addresses encoded,
// link texts escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "core/page/link_page.h"
#include "tests/support/page_frame.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

// A page of these link lines, its fixed lines as they stand.
std::string PageOf(const std::vector<std::string>& links) {
  std::string lines;
  // Each link line ends in CRLF, and pages are compared byte for byte, so a lost or doubled CR
  // fails the case.
  for (const std::string& link : links) lines += link + "\r\n";
  return Page(lines);
}

// The name becomes the test's name through the generator passed to INSTANTIATE_TEST_SUITE_P, so it
// must be unique and hold only letters, digits and underscores; the arguments leave out -o, which
// the test puts in front.
struct PageCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string page;
};

// Worked examples from the expected pages: --zeros 000 from 017 to 19 gives 017, 018, 019; --first
// -2 with --zeros 000 gives 0-2 and 0-1, the sign inside the width of three; " $A" and "0x0B" read
// as 10 and 11; --width 11 pads 2147483647, the largest 32-bit int, to 02147483647.
const PageCase kCases[] = {
    // The window's page, byte for byte, where no address needs anything.
    {"CopiedAddress",
     {"http://host/pics/017.jpg", "19", "--zeros", "000"},
     PageOf({"<a href=\"http://host/pics/017.jpg\">017.jpg</a><br>",
             "<a href=\"http://host/pics/018.jpg\">018.jpg</a><br>",
             "<a href=\"http://host/pics/019.jpg\">019.jpg</a><br>"})},
    {"OptionsOverrideTheAddress",
     {"--ext", ".png", "--first", "9", "http://host/pics/017.jpg", "10"},
     PageOf({"<a href=\"http://host/pics/009.png\">009.png</a><br>",
             "<a href=\"http://host/pics/010.png\">010.png</a><br>"})},
    {"WithoutAddress",
     {"--folder", "pics/", "--first", "8", "--ext", ".jpg", "--zeros", "00", "10"},
     PageOf({"<a href=\"pics/08.jpg\">08.jpg</a><br>", "<a href=\"pics/09.jpg\">09.jpg</a><br>",
             "<a href=\"pics/10.jpg\">10.jpg</a><br>"})},
    {"WindowStartingValues",
     {"2"},
     PageOf({"<a href=\"0\">0</a><br>", "<a href=\"1\">1</a><br>", "<a href=\"2\">2</a><br>"})},
    {"NegativeNumbers",
     {"--first", "-2", "--zeros", "000", "--folder", "x/", "--ext", ".gif", "1"},
     PageOf({"<a href=\"x/0-2.gif\">0-2.gif</a><br>", "<a href=\"x/0-1.gif\">0-1.gif</a><br>",
             "<a href=\"x/000.gif\">000.gif</a><br>", "<a href=\"x/001.gif\">001.gif</a><br>"})},
    {"HexAndLeadingBlank",
     {"--first", " $A", "0x0B"},
     PageOf({"<a href=\"10\">10</a><br>", "<a href=\"11\">11</a><br>"})},
    {"WidthAtTheTopOfTheRange",
     {"--width", "11", "--first", "2147483646", "2147483647"},
     PageOf({"<a href=\"02147483646\">02147483646</a><br>", "<a href=\"02147483647\">02147483647</a><br>"})},
    // Its own page where an address needs more: encoded addresses, escaped texts.
    {"QuotesBackslashesBlanks",
     {"--folder", "a\"b&c<d e\\\\", "--ext", ". jp&g<\\", "1"},
     PageOf({"<a href=\"a%22b&amp;c%3Cd%20e%5C%5C0.%20jp&amp;g%3C%5C\">0. jp&amp;g&lt;\\</a><br>",
             "<a href=\"a%22b&amp;c%3Cd%20e%5C%5C1.%20jp&amp;g%3C%5C\">1. jp&amp;g&lt;\\</a><br>"})},
    {"CyrillicAndCharactersOutsideTheCodePage",
     {"--folder", "http://\xD1\x85\xD0\xBE\xD1\x81\xD1\x82/\xE2\x82\xAC\xE6\x97\xA5/", "--zeros",
      "\xD0\xB4\xD0\xB4\xD0\xB4", "--ext", ".\xD0\xB6\xF0\x9F\x98\x80", "--first", "1", "2"},
     PageOf({"<a "
             "href=\"http://%D1%85%D0%BE%D1%81%D1%82/%E2%82%AC%E6%97%A5/001.%D0%B6%F0%9F%98%80\">001.&#1078;&#128512;</"
             "a><br>",
             "<a "
             "href=\"http://%D1%85%D0%BE%D1%81%D1%82/%E2%82%AC%E6%97%A5/002.%D0%B6%F0%9F%98%80\">002.&#1078;&#128512;</"
             "a><br>"})},
    {"AnEncodedAddressIsNotEncodedTwice",
     {"http://h/%D0%B6/017.jpg?a=1&b=%20", "18"},
     PageOf({"<a href=\"http://h/%D0%B6/017.jpg?a=1&amp;b=%20\">017.jpg?a=1&amp;b=%20</a><br>",
             "<a href=\"http://h/%D0%B6/018.jpg?a=1&amp;b=%20\">018.jpg?a=1&amp;b=%20</a><br>"})},
    // A copied address's link text is its last path segment; a pasted "&amp;" stays as typed.
    {"TheLinkTextIsTheLastPathSegment",
     {"https://h.example/p/IMG_0005.jpg", "6"},
     PageOf({"<a href=\"https://h.example/p/IMG_0005.jpg\">IMG_0005.jpg</a><br>",
             "<a href=\"https://h.example/p/IMG_0006.jpg\">IMG_0006.jpg</a><br>"})},
    {"APastedEscapeStaysAsTyped",
     {"https://h.example/p/9.jpg?a=1&amp;b=2", "10"},
     PageOf({"<a href=\"https://h.example/p/9.jpg?a=1&amp;amp;b=2\">9.jpg?a=1&amp;amp;b=2</a><br>",
             "<a href=\"https://h.example/p/10.jpg?a=1&amp;amp;b=2\">10.jpg?a=1&amp;amp;b=2</a><br>"})},
    {"ANumberInAFolderLeavesTheNameAsTheText",
     {"https://h.example/2019/photo.jpg", "2020"},
     PageOf({"<a href=\"https://h.example/2019/photo.jpg\">photo.jpg</a><br>",
             "<a href=\"https://h.example/2020/photo.jpg\">photo.jpg</a><br>"})},
};

// Found by argument-dependent lookup, it lets gtest name a failing parameter by its case name
// instead of dumping its bytes.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

class SameBytes : public testing::TestWithParam<PageCase> {};

TEST_P(SameBytes, PageFile) {
  const PageCase& c = GetParam();
  ScratchFolder folder;
  // The name has no dot, so the tool writes page.htm, the file read back below.
  const fs::path chosen = folder.Path() / "page";
  std::vector<std::string> arguments = c.arguments;
  const std::u8string path = chosen.u8string();
  // The u8string's bytes are copied unchanged, so the child gets the scratch path as UTF-8.
  arguments.insert(arguments.begin(), {"-o", std::string(path.begin(), path.end())});

  const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  // Writing to a file must leave both standard streams empty: no notes, no progress.
  EXPECT_EQ(outcome.Err, "");
  EXPECT_EQ(outcome.Out, "");
  EXPECT_EQ(ReadWholeFile(folder.Path() / "page.htm"), c.page);
}

// Each instance is named after its case, as in Table/SameBytes.PageFile/CopiedAddress.
INSTANTIATE_TEST_SUITE_P(Table, SameBytes, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Standard output is binary on Windows too: no CR is added or dropped.
TEST(SameBytesOnStandardOutput, PageAndListsKeepTheirLineEnds) {
  // A range of 8 to 9 padded by --zeros 00, giving 08.jpg and 09.jpg.
  const std::vector<std::string> common = {"--folder", "http://host/p/", "--first", "8", "--zeros",
                                           "00",       "--ext",          ".jpg",    "9"};
  const std::string page =
      PageOf({"<a href=\"http://host/p/08.jpg\">08.jpg</a><br>", "<a href=\"http://host/p/09.jpg\">09.jpg</a><br>"});
  struct Output {
    std::vector<std::string> extra;
    std::string expected;
  };
  // Without -o and with "-o -" the page goes to standard output; --list writes one address per
  // line ending in LF, and --crlf makes each end CRLF.
  const Output outputs[] = {
      {{}, page},
      {{"-o", "-"}, page},
      {{"--list"}, "http://host/p/08.jpg\nhttp://host/p/09.jpg\n"},
      {{"--list", "--crlf"}, "http://host/p/08.jpg\r\nhttp://host/p/09.jpg\r\n"},
  };
  ScratchFolder folder;
  for (const Output& output : outputs) {
    std::vector<std::string> arguments = output.extra;
    arguments.insert(arguments.end(), common.begin(), common.end());
    // Names the arguments in any failure, telling the four runs apart.
    SCOPED_TRACE(testing::PrintToString(arguments));
    const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "");
    EXPECT_EQ(outcome.Out, output.expected);
  }
}

// The system's own description, trimmed, after the path the page was meant for.
TEST(SameBytesFailure, CreateErrorNamesThePathAndTheSystemsReason) {
  ScratchFolder folder;
  // The folder "missing" does not exist, so the file cannot be created.
  const fs::path chosen = folder.Path() / "missing" / "page";
  // Its name holds no ".": it gets ".htm", whatever dots the scratch folder's path has.
  const std::u8string path = chosen.u8string(), written = fs::path(chosen).concat(".htm").u8string();
  const ChildOutcome outcome =
      RunChild(MARBELO_PAGE_EXE, {"-o", std::string(path.begin(), path.end()), "3"}, folder.Path());
  EXPECT_EQ(outcome.ExitCode, 1);
  // The message is the program name, the quoted path, a period and a blank, then the system's
  // reason.
  const std::string head = "marbelo-page: Cannot create file \"" + std::string(written.begin(), written.end()) + "\". ";
  // At least one reason character and a line end must follow the head before it is split off.
  ASSERT_GT(outcome.Err.size(), head.size() + 1) << outcome.Err;
  EXPECT_EQ(outcome.Err.substr(0, head.size()), head);
  std::string reason = outcome.Err.substr(head.size());
  const std::size_t end = reason.find_first_of("\r\n");
  ASSERT_NE(end, std::string::npos) << reason;
  // One line, ending in LF on every system.
  EXPECT_EQ(reason.substr(end), "\n") << reason;
  reason.resize(end);
  EXPECT_FALSE(reason.empty());
  // The system's text is trimmed: no trailing period or blank may remain before the line end.
  EXPECT_NE(reason.back(), '.') << reason;
  EXPECT_NE(reason.back(), ' ') << reason;
  // A failed create must not make the missing folder.
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

}  // namespace
}  // namespace marbelo::test
