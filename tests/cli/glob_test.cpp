// marbelo-page --glob as a process: the page and the list of a pattern's
// addresses, and the refusals with their positions, exit status 2 and
// nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "tests/support/page_frame.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

// The first bracket varies slowest, so the order is c1/a, c1/b, c2/a, c2/b.
TEST(Glob, PageAndListOfEveryAddressInCurlsOrder) {
  // "ж" in the pattern: encoded in the addresses, a character reference in the texts.
  const std::string pattern = "http://h/c[1-2]/\xD0\xB6{a,b}.jpg";
  const std::string page = Page(
      "<a href=\"http://h/c1/%D0%B6a.jpg\">&#1078;a.jpg</a><br>\r\n"
      "<a href=\"http://h/c1/%D0%B6b.jpg\">&#1078;b.jpg</a><br>\r\n"
      "<a href=\"http://h/c2/%D0%B6a.jpg\">&#1078;a.jpg</a><br>\r\n"
      "<a href=\"http://h/c2/%D0%B6b.jpg\">&#1078;b.jpg</a><br>\r\n");
  // The list holds one encoded address per line, with "\n" endings; the --crlf form ends each line
  // with "\r\n".
  const std::string list =
      "http://h/c1/%D0%B6a.jpg\nhttp://h/c1/%D0%B6b.jpg\nhttp://h/c2/%D0%B6a.jpg\nhttp://h/c2/%D0%B6b.jpg\n";
  const std::string crlfList =
      "http://h/c1/%D0%B6a.jpg\r\nhttp://h/c1/%D0%B6b.jpg\r\nhttp://h/c2/%D0%B6a.jpg\r\nhttp://h/c2/%D0%B6b.jpg\r\n";

  ScratchFolder folder;
  const fs::path chosen = folder.Path() / "page";
  // The UTF-8 bytes of the path are copied into a std::string so they can be passed as a process
  // argument.
  const std::u8string path = chosen.u8string();
  const ChildOutcome toFile =
      RunChild(MARBELO_PAGE_EXE, {"--glob", pattern, "-o", std::string(path.begin(), path.end())}, folder.Path());
  EXPECT_EQ(toFile.ExitCode, 0) << toFile.Err;
  EXPECT_EQ(toFile.Out, "");
  // Given "-o page", the page is written to page.htm and nothing goes to standard output.
  EXPECT_EQ(ReadWholeFile(folder.Path() / "page.htm"), page);

  // Without -o, the page or the list goes to standard output; --crlf changes only the list's line
  // endings.
  const std::pair<std::vector<std::string>, std::string> outputs[] = {
      {{"--glob", pattern}, page},
      {{"--list", "--glob", pattern}, list},
      {{"--list", "--crlf", "--glob", pattern}, crlfList}};
  for (const auto& [arguments, expected] : outputs) {
    const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(outcome.Out, expected) << testing::PrintToString(arguments);
  }
}

TEST(Glob, ABadPatternIsRefusedBeforeAnyOutputWithItsPosition) {
  struct Case {
    std::string pattern;
    std::string message;
  };
  const Case cases[] = {
      {"http://h/p[1-", "bad pattern at position 14: expected a number after '-'"},
      {"http://h/p[10-1]", "bad pattern at position 15: the range runs from high to low"},
      {"http://h/p[1-10:0]", "bad pattern at position 17: the step is 0"},
      {"http://h/[a-9]", "bad pattern at position 13: the range runs from high to low"},
      {"http://h/{a,{b}}", "bad pattern at position 13: a set cannot hold a '{'"},
      {"http://h/{}", "bad pattern at position 11: the set is empty"},
      {"http://h/[0-4294967295][0-4294967295]", "bad pattern at position 24: more than 2^63 addresses"},
      {"http://h/a[T-^]b[a-[", "bad pattern at position 21: expected ']' to close the range"},
      {"http://h/[A-z]", "bad pattern at position 13: a range of letters spans at most 26 characters"},
      {"http://h/[1-\n3]", "bad pattern at position 13: expected a number after '-'"},
      {"http://h/[1::2::3]/", "bad pattern at position 12: expected '-' after the range's first number"},
      {"http://[fe80::1%25abcdefghijklmnop]/",
       "bad pattern at position 10: expected '-' after the range's first letter"},
      // The place of a character as the user counts them.
      {"\xE6\x97\xA5\xD0\xB6{a", "bad pattern at position 3: '{' is not closed"},
  };
  ScratchFolder folder;
  const fs::path chosen = folder.Path() / "page";
  const std::u8string path = chosen.u8string();
  for (const Case& c : cases) {
    // Each pattern runs once to standard output and once with -o, so a refusal must come before
    // either output is opened.
    for (const bool toFile : {false, true}) {
      std::vector<std::string> arguments = {"--glob", c.pattern};
      if (toFile) arguments.insert(arguments.end(), {"-o", std::string(path.begin(), path.end())});
      const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
      EXPECT_EQ(outcome.ExitCode, 2) << c.pattern;
      EXPECT_EQ(outcome.Err, "marbelo-page: " + c.message + "\n");
      EXPECT_EQ(outcome.Out, "");
      // The folder is shared by every case, so page.htm must be absent after each run; one stray
      // write would also fail every later check.
      EXPECT_FALSE(fs::exists(folder.Path() / "page.htm"));
    }
  }
}

}  // namespace
}  // namespace marbelo::test
