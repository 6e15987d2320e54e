// marbelo-page as a process writes what the window's page command writes
// for the same field texts: the page built by BuildLinkPage, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "core/gauge_model.h"
#include "core/link_page.h"
#include "core/page_lines.h"
#include "test_text.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

// The five fields as the window would hold them, as UTF-8.
struct Fields {
  std::string folder, first, last, zeros, extension;
};

struct SameBytesCase {
  const char* name;
  std::vector<std::string> arguments;
  Fields fields;
};

std::string WindowPage(const Fields& f) {
  PageLines lines;
  GaugeModel gauge;
  BuildLinkPage(lines, WindowText(f.folder, Unmappable::HtmlReference), WindowText(f.first, Unmappable::Question),
                WindowText(f.last, Unmappable::Question), WindowText(f.zeros, Unmappable::Question),
                WindowText(f.extension, Unmappable::HtmlReference), gauge);
  return std::string(lines.Text());
}

const SameBytesCase kCases[] = {
    {"CopiedAddress", {"http://host/pics/017.jpg", "95", "--zeros", "000"},
     {"http://host/pics/", "017", "95", "000", ".jpg"}},
    {"OptionsOverrideTheAddress", {"--ext", ".png", "--first", "3", "http://host/pics/017.jpg", "5"},
     {"http://host/pics/", "3", "5", "#", ".png"}},
    {"WithoutAddress", {"--folder", "pics/", "--first", "8", "--ext", ".jpg", "--zeros", "000", "11"},
     {"pics/", "8", "11", "000", ".jpg"}},
    {"WindowStartingValues", {"2"}, {"", "0", "2", "#", ""}},
    {"NegativeNumbers", {"--first", "-2", "--zeros", "000", "--folder", "x/", "--ext", ".gif", "1"},
     {"x/", "-2", "1", "000", ".gif"}},
    {"LastBelowFirst", {"--first", "5", "3"}, {"", "5", "3", "#", ""}},
    {"HexAndLeadingBlank", {"--first", " $A", "0x0C"}, {"", " $A", "0x0C", "#", ""}},
    {"WidthAtTheTopOfTheRange", {"--width", "4", "--first", "2147483646", "2147483647"},
     {"", "2147483646", "2147483647", "0000", ""}},
    {"QuotesBackslashesBlanks", {"--folder", "a\"b&c<d e\\\\", "--ext", ". jp g\\", "2"},
     {"a\"b&c<d e\\\\", "0", "2", "#", ". jp g\\"}},
    {"CyrillicAndCharactersOutsideTheCodePage",
     {"--folder", "http://\xD1\x85\xD0\xBE\xD1\x81\xD1\x82/\xE2\x82\xAC\xE6\x97\xA5/", "--zeros",
      "\xD0\xB4\xD0\xB4\xD0\xB4", "--ext", ".\xD0\xB6\xD0\xBF\xD0\xB3", "--first", "1", "3"},
     {"http://\xD1\x85\xD0\xBE\xD1\x81\xD1\x82/\xE2\x82\xAC\xE6\x97\xA5/", "1", "3",
      "\xD0\xB4\xD0\xB4\xD0\xB4", ".\xD0\xB6\xD0\xBF\xD0\xB3"}},
    {"CopiedAddressOutsideAscii", {"http://\xD1\x85\xD0\xBE\xD1\x81\xD1\x82/\xE6\x97\xA5/017.\xD0\xB6", "18"},
     {"http://\xD1\x85\xD0\xBE\xD1\x81\xD1\x82/\xE6\x97\xA5/", "017", "18", "#", ".\xD0\xB6"}},
};

void PrintTo(const SameBytesCase& c, std::ostream* out) { *out << c.name; }

class SameBytes : public testing::TestWithParam<SameBytesCase> {};

TEST_P(SameBytes, PageFileAsTheWindowWritesIt) {
  const SameBytesCase& c = GetParam();
  ScratchFolder folder;
  const fs::path chosen = folder.Path() / "page";
  std::vector<std::string> arguments = c.arguments;
  const std::u8string path = chosen.u8string();
  arguments.insert(arguments.begin(), {"-o", std::string(path.begin(), path.end())});

  const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
  EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Err, "");
  EXPECT_EQ(outcome.Out, "");
  EXPECT_EQ(ReadFile(AddHtmExtension(chosen)), WindowPage(c.fields));
}

INSTANTIATE_TEST_SUITE_P(Table, SameBytes, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The links' addresses, in order.
std::vector<std::string> Hrefs(const std::string& page) {
  std::vector<std::string> hrefs;
  const std::string open = "<a href=\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
    at += open.size();
    hrefs.push_back(page.substr(at, page.find("\">", at) - at));
  }
  return hrefs;
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Standard output is binary on Windows too: no CR is added or dropped.
TEST(SameBytesOnStandardOutput, PageAndListsKeepTheirLineEnds) {
  const Fields fields{"http://host/p/", "8", "11", "00", ".jpg"};
  const std::vector<std::string> common = {"--folder", fields.folder, "--first", fields.first,
                                           "--zeros",  fields.zeros,  "--ext",   fields.extension, fields.last};
  const std::string page = WindowPage(fields);
  struct Output {
    std::vector<std::string> extra;
    std::string expected;
  };
  const Output outputs[] = {
      {{}, page},
      {{"-o", "-"}, page},
      {{"--list"}, Joined(Hrefs(page), "\n")},
      {{"--list", "--crlf"}, Joined(Hrefs(page), "\r\n")},
  };
  ScratchFolder folder;
  for (const Output& output : outputs) {
    std::vector<std::string> arguments = output.extra;
    arguments.insert(arguments.end(), common.begin(), common.end());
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
  const fs::path chosen = folder.Path() / "missing" / "page";
  const std::u8string path = chosen.u8string(), written = AddHtmExtension(chosen).u8string();
  const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, {"-o", std::string(path.begin(), path.end()), "3"},
                                        folder.Path());
  EXPECT_EQ(outcome.ExitCode, 1);
  const std::string head = "marbelo-page: Cannot create file \"" + std::string(written.begin(), written.end()) + "\". ";
  ASSERT_GT(outcome.Err.size(), head.size() + 1) << outcome.Err;
  EXPECT_EQ(outcome.Err.substr(0, head.size()), head);
  std::string reason = outcome.Err.substr(head.size());
  const std::size_t end = reason.find_first_of("\r\n");
  ASSERT_NE(end, std::string::npos) << reason;
  // One line; CR LF where standard error is in text mode, as on Windows.
  EXPECT_TRUE(reason.substr(end) == "\n" || reason.substr(end) == "\r\n") << reason;
  reason.resize(end);
  EXPECT_FALSE(reason.empty());
  EXPECT_NE(reason.back(), '.') << reason;
  EXPECT_NE(reason.back(), ' ') << reason;
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

}  // namespace
}  // namespace marbelo::test
