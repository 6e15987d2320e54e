#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "cli/usage_text.h"
#include "test_text.h"

namespace marbelo::cli {
// A refusal as its text, where a test shows it.
void PrintTo(const UsageError& refusal, std::ostream* out) { *out << "UsageError{\"" << refusal.Problem << "\"}"; }
}  // namespace marbelo::cli

namespace marbelo::test {
namespace {

using cli::Command;
using cli::RunRequest;
using cli::UsageError;

Command Parse(const std::vector<std::string>& utf8) { return cli::ParseArguments(NativeArguments(utf8)); }

RunRequest Request(std::optional<std::string> address, std::string last) {
  RunRequest request;
  if (address) request.Address = Native(*address);
  request.Last = Native(last);
  return request;
}

template <typename Change>
RunRequest With(RunRequest request, Change change) {
  change(request);
  return request;
}

// --find-last of ADDRESS, asked as `change` says.
template <typename Change>
RunRequest Finding(std::optional<std::string> address, Change change) {
  RunRequest request = Request(address, "");
  request.FindLast.emplace();
  change(*request.FindLast);
  return request;
}

struct ParseCase {
  std::vector<std::string> arguments;
  Command expected;
};

TEST(ParseArguments, CommandLinesThatAreRight) {
  const ParseCase cases[] = {
      {{"http://h/p/017.jpg", "95"}, Request("http://h/p/017.jpg", "95")},
      {{"95"}, Request(std::nullopt, "95")},
      {{"--folder", "f/", "--first=3", "--ext", ".gif", "9"},
       With(Request(std::nullopt, "9"),
            [](RunRequest& r) {
              r.Inputs = {{PageInput::Folder, Native("f/")},
                          {PageInput::First, Native("3")},
                          {PageInput::Extension, Native(".gif")}};
            })},
      // Options after the numbers, and the same option twice: the later one counts.
      {{"9", "--list", "--crlf", "--ext", ".a", "--ext=.b"},
       With(Request(std::nullopt, "9"),
            [](RunRequest& r) {
              r.List = r.Crlf = true, r.Inputs = {{PageInput::Extension, Native(".b")}};
            })},
      {{"--zeros", "000", "--width", "5", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Width = 5; })},
      {{"--width=0", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Width = 0; })},
      {{"--width", "2147483647", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Width = 2147483647; })},
      {{"--width", "5", "--zeros", "00", "9"},
       With(Request(std::nullopt, "9"),
            [](RunRequest& r) {
              r.Inputs = {{PageInput::Zeros, Native("00")}};
            })},
      {{"-o", "out", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"-oout", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"--output=out", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"-o", "out", "-o", "-", "9"}, Request(std::nullopt, "9")},
      // Short options bundled as curl's and wget's are: switches, then at most one that takes a value,
      // which is the rest of the argument or the next one.
      {{"-qo", "out", "9"},
       With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Quiet = true, r.Output = Native("out"); })},
      {{"-qoout", "9"},
       With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Quiet = true, r.Output = Native("out"); })},
      {{"-qo-", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Quiet = true; })},
      {{"-oq", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("q"); })},
      {{"-qq", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Quiet = true; })},
      {{"-qV"}, cli::ShowVersion{}},
      {{"-hx"}, cli::ShowHelp{}},
      // A long option's prefix that names it alone, with its value after "=" or as the next argument.
      {{"--outp", "out", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"--o=out", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"--l", "--fo", "f/", "9"},
       With(Request(std::nullopt, "9"),
            [](RunRequest& r) {
              r.List = true, r.Inputs = {{PageInput::Folder, Native("f/")}};
            })},
      {{"--vers"}, cli::ShowVersion{}},
      // Negative and hexadecimal numbers are no options; "--" ends the options.
      {{"http://h/1.jpg", "-1"}, Request("http://h/1.jpg", "-1")},
      {{"-$10"}, Request(std::nullopt, "-$10")},
      {{"-x1F"}, Request(std::nullopt, "-x1F")},
      // A number however large, or pasted with its white space, is the last number; with a part of a range
      // given, so is any text, for the number's own message.
      {{"99999999999999999999"}, Request(std::nullopt, "99999999999999999999")},
      {{" 12\n"}, Request(std::nullopt, " 12\n")},
      {{"--folder", "f/", "x"},
       With(Request(std::nullopt, "x"),
            [](RunRequest& r) {
              r.Inputs = {{PageInput::Folder, Native("f/")}};
            })},
      {{"-q", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Quiet = true; })},
      {{"--quiet", "a/1.jpg", "9"}, With(Request("a/1.jpg", "9"), [](RunRequest& r) { r.Quiet = true; })},
      {{"--", "--list", "-o"}, Request("--list", "-o")},
      {{"-", "9"}, Request("-", "9")},
      // A value is the next argument, whatever it looks like.
      {{"--first", "-3", "--folder", "--list", "9"},
       With(Request(std::nullopt, "9"),
            [](RunRequest& r) {
              r.Inputs = {{PageInput::First, Native("-3")}, {PageInput::Folder, Native("--list")}};
            })},
      {{"--folder=", "9"},
       With(Request(std::nullopt, "9"),
            [](RunRequest& r) {
              r.Inputs = {{PageInput::Folder, Native("")}};
            })},
      // A pattern instead of ADDRESS and LAST.
      {{"--list", "--glob", "http://h/[1-2].jpg", "-o", "out"},
       With(Request(std::nullopt, ""),
            [](RunRequest& r) { r.Glob = Native("http://h/[1-2].jpg"), r.List = true, r.Output = Native("out"); })},
      {{"--glob=-5"}, With(Request(std::nullopt, ""), [](RunRequest& r) { r.Glob = Native("-5"); })},
      // LAST asked of the server: ADDRESS, or the options that make it up; and how it is asked.
      {{"--find-last", "https://h/p/017.jpg"}, Finding("https://h/p/017.jpg", [](cli::FindLastRequest&) {})},
      {{"--folder", "https://h/p/", "--first", "017", "--ext", ".jpg", "--find-last"},
       With(Finding(std::nullopt, [](cli::FindLastRequest&) {}),
            [](RunRequest& r) {
              r.Inputs = {{PageInput::Folder, Native("https://h/p/")},
                          {PageInput::First, Native("017")},
                          {PageInput::Extension, Native(".jpg")}};
            })},
      {{"https://h/p/017.jpg", "--find-last", "--gap", "0", "--timeout=2", "-e", "https://h/", "-A", "Ua/1", "-H",
        "X-A: 1", "--header=X-B: 2", "-HCookie: c=1"},
       Finding("https://h/p/017.jpg",
               [](cli::FindLastRequest& f) {
                 f.Gap = 0;
                 f.Settings.Timeout = std::chrono::seconds(2);
                 f.Settings.Referer = "https://h/";
                 f.Settings.UserAgent = "Ua/1";
                 f.Settings.Headers = {"X-A: 1", "X-B: 2", "Cookie: c=1"};
               })},
      // Each one but -H: the later counts.
      {{"--find-last", "--gap", "9", "--gap", "2147483647", "--time", "2147483647", "-A", "a", "-A", "b",
        "h.example/1.jpg"},
       Finding("h.example/1.jpg",
               [](cli::FindLastRequest& f) {
                 f.Gap = 2147483647;
                 f.Settings.Timeout = std::chrono::seconds(2147483647);
                 f.Settings.UserAgent = "b";
               })},
      {{"--help", "--bogus"}, cli::ShowHelp{}},
      {{"1", "-h"}, cli::ShowHelp{}},
      {{"-V"}, cli::ShowVersion{}},
      {{"--version", "1", "2", "3"}, cli::ShowVersion{}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Parse(c.arguments), c.expected) << testing::PrintToString(c.arguments);
  }
}

// Each refusal is one line, "WHAT: WHY: what to type instead".
TEST(ParseArguments, WrongUsageSaysWhatIsWrong) {
  const std::string forms = "give ADDRESS LAST, or LAST alone",
                    listed = "no such option: marbelo-page --help lists them";
  const std::string whole = "not a whole number from 0 to 2147483647: give --width N";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "missing the last number: " + forms},
      {{"--list", "--folder", "f"}, "missing the last number: " + forms},
      {{"a", "b", "c", "d"}, "too many arguments, from 'c' on: " + forms},
      {{"--bogus", "1"}, "--bogus: " + listed},
      {{"--bogus=1", "1"}, "--bogus: " + listed},
      {{"--Folder", "f", "1"}, "--Folder: " + listed},
      {{"-Q", "1"}, "-Q: " + listed},
      {{"-qx", "1"}, "-x, in -qx: " + listed},
      {{"-q5"}, "-5, in -q5: " + listed},
      // A prefix that more than one option starts with names them all.
      {{"--f", "x", "1"}, "--f: ambiguous: give --folder, --first or --find-last"},
      {{"--f=x", "1"}, "--f: ambiguous: give --folder, --first or --find-last"},
      {{"--fi", "x", "1"}, "--fi: ambiguous: give --first or --find-last"},
      {{"--outputs", "x", "1"}, "--outputs: " + listed},
      // One argument that is no number, and no part of a range given: an address whose last number was forgotten.
      {{"https://h.example/p/030.jpg"}, "missing the last number: give 'https://h.example/p/030.jpg' LAST"},
      {{"-o", "p", "h.example/p/030.jpg"}, "missing the last number: give 'h.example/p/030.jpg' LAST"},
      {{"D:\\Scans\\page_01.tif"}, "missing the last number: give 'D:\\Scans\\page_01.tif' LAST"},
      {{"IMG_0005"}, "missing the last number: give 'IMG_0005' LAST"},
      {{"--list=yes", "1"}, "--list=yes: takes no value: give --list"},
      {{"--li=yes", "1"}, "--li=yes: takes no value: give --list"},
      {{"1", "--folder"}, "--folder: needs a value: give --folder TEXT"},
      {{"1", "-o"}, "-o: needs a value: give -o FILE"},
      {{"1", "-qo"}, "-o: needs a value: give -o FILE"},
      {{"1", "--outp"}, "--output: needs a value: give --output FILE"},
      {{"-o", "", "1"}, "-o '': names no file: give -o FILE"},
      {{"--output=", "1"}, "--output '': names no file: give --output FILE"},
      // A number the command line reads itself is wrong usage, whatever is wrong with it.
      {{"--width", "abc", "9"}, "--width 'abc': " + whole},
      {{"--width", "-1", "9"}, "--width '-1': " + whole},
      {{"--width=2147483648", "9"}, "--width '2147483648': " + whole},
      {{"--width", "3 ", "9"}, "--width '3 ': " + whole},
      {{"--width", "", "9"}, "--width '': " + whole},
      {{"--width", "\xD1\x82\xD1\x80\xD0\xB8", "9"}, "--width '\xD1\x82\xD1\x80\xD0\xB8': " + whole},
      {{"--crlf", "1"}, "--crlf: goes with --list only: give --list --crlf"},
      {{"--bogus", "--help"}, "--bogus: " + listed},
      {{"--glob", ""}, "--glob '': holds no pattern: give --glob PATTERN"},
      {{"--glob", "p{a,b}", "5"}, "too many arguments with --glob, from '5' on: give --glob PATTERN alone"},
      {{"--folder", "f/", "--glob", "p{a,b}"}, "--folder: does not go with --glob: the pattern gives whole addresses"},
      {{"--glob", "p{a,b}", "--zeros", "00", "--width", "3"},
       "--width: does not go with --glob: the pattern gives whole addresses"},
      {{"--glob", "p{a,b}", "--crlf"}, "--crlf: goes with --list only: give --list --crlf"},
      {{"20", "https://h/p/017.jpg"},
       "20 'https://h/p/017.jpg': the address comes before the last number: give 'https://h/p/017.jpg' 20"},
      // --find-last gives LAST, and goes with an address, not a pattern.
      {{"--find-last", "https://h/p/017.jpg", "95"},
       "--find-last: goes without LAST, which the server's answers give: give --find-last 'https://h/p/017.jpg'"},
      {{"95", "--find-last", "https://h/p/017.jpg"},
       "--find-last: goes without LAST, which the server's answers give: give --find-last 'https://h/p/017.jpg'"},
      {{"--folder", "https://h/p/", "--find-last", "95"},
       "--find-last: goes without LAST, which the server's answers give: give --find-last ADDRESS"},
      {{"--find-last"}, "--find-last: needs the address of one file of the series: give --find-last ADDRESS"},
      {{"--find-last", "a", "b", "c"}, "too many arguments, from 'c' on: give --find-last ADDRESS"},
      {{"--find-last", "--glob", "https://h/[1-9].jpg"},
       "--find-last: does not go with --glob: give --find-last ADDRESS, or the pattern with its last number"},
      // How a server is asked means nothing without --find-last.
      {{"--gap", "1", "https://h/p/017.jpg", "95"}, "--gap: goes with --find-last only: give --find-last --gap N"},
      {{"--timeout", "5", "95"}, "--timeout: goes with --find-last only: give --find-last --timeout SECONDS"},
      {{"-e", "https://h/", "95"}, "-e: goes with --find-last only: give --find-last -e URL"},
      {{"-A", "x", "95"}, "-A: goes with --find-last only: give --find-last -A TEXT"},
      {{"--glob", "https://h/[1-9].jpg", "-H", "X-A: 1"}, "-H: goes with --find-last only: give --find-last -H LINE"},
      // Its numbers, and texts that would break a request apart.
      {{"--find-last", "--gap", "-1", "h/1.jpg"}, "--gap '-1': not a whole number from 0 to 2147483647: give --gap N"},
      {{"--find-last", "--timeout", "0", "h/1.jpg"},
       "--timeout '0': not a whole number from 1 to 2147483647: give --timeout SECONDS"},
      {{"--find-last", "--timeout", "1.5", "h/1.jpg"},
       "--timeout '1.5': not a whole number from 0 to 2147483647: give --timeout SECONDS"},
      {{"--find-last", "-H", "X-A", "h/1.jpg"},
       "-H 'X-A': the header 'X-A' is not 'Name: value': give -H \"Name: value\""},
      {{"--find-last", "--header", "X A: 1", "h/1.jpg"},
       "--header 'X A: 1': the header 'X A: 1' is not 'Name: value': give --header \"Name: value\""},
      {{"--find-last", "-H", "X-A: 1\r\nX-B: 2", "h/1.jpg"},
       "-H 'X-A: 1\r\nX-B: 2': the header 'X-A: 1\r\nX-B: 2' holds a line break or a NUL: give -H \"Name: value\""},
      {{"--find-last", "-A", "a\nb", "h/1.jpg"}, "-A 'a\nb': the user agent holds a line break or a NUL: give -A TEXT"},
      {{"--find-last", "-e", "https://h/\n", "h/1.jpg"},
       "-e 'https://h/\n': the referer holds a line break or a NUL: give -e URL"},
      {{"--find-last", "-e", "", "h/1.jpg"}, "-e '': holds no address: give -e URL"},
  };
  for (const auto& [arguments, problem] : cases) {
    EXPECT_EQ(Parse(arguments), Command(UsageError{problem})) << testing::PrintToString(arguments);
  }
}

// cmd.exe hands single quotes on: on Windows one pair around an address or
// a pattern goes, with a note, and a quote left open is wrong usage; on
// other systems the shell has taken its quotes and what is left is meant.
TEST(ParseArguments, SingleQuotesAsEachSystemsShellLeavesThem) {
  const std::string address = "'https://h/p/017.jpg'", pattern = "'https://h/[1-3].jpg'";
  const Command quotedAddress = Parse({address, "20"}), quotedPattern = Parse({"--glob", pattern});
  const Command split = Parse({"--glob", "'https://h/[1-3]", "x.jpg'"}), open = Parse({"--glob", "https://h/[1-3]'"});
#ifdef _WIN32
  EXPECT_EQ(
      quotedAddress, Command(With(Request("https://h/p/017.jpg", "20"), [&](RunRequest& r) {
        r.Notes = {address + ": taken without its single quotes, which cmd.exe passes on: quote with \"...\" there"};
      })));
  EXPECT_EQ(
      quotedPattern, Command(With(Request(std::nullopt, ""), [&](RunRequest& r) {
        r.Glob = Native("https://h/[1-3].jpg");
        r.Notes = {pattern + ": taken without its single quotes, which cmd.exe passes on: quote with \"...\" there"};
      })));
  EXPECT_EQ(split, Command(UsageError{"'https://h/[1-3]: a single quote opens it and none closes it: cmd.exe quotes "
                                      "with double quotes, give \"...\""}));
  EXPECT_EQ(open, Command(UsageError{"https://h/[1-3]': a single quote closes it and none opens it: cmd.exe quotes "
                                     "with double quotes, give \"...\""}));
#else
  EXPECT_EQ(quotedAddress, Command(Request(address, "20")));
  EXPECT_EQ(quotedPattern, Command(With(Request(std::nullopt, ""), [&](RunRequest& r) { r.Glob = Native(pattern); })));
  EXPECT_EQ(split, Command(UsageError{"too many arguments with --glob, from 'x.jpg'' on: give --glob PATTERN alone"}));
  EXPECT_EQ(open,
            Command(With(Request(std::nullopt, ""), [&](RunRequest& r) { r.Glob = Native("https://h/[1-3]'"); })));
#endif
}

// What --help says is what the parser takes: every option of the table, and
// for each system lines a terminal of 80 columns shows whole.
TEST(UsageText, ListsEveryOptionInLinesUnder80Columns) {
  for (const cli::HelpSystem system : {cli::HelpSystem::Posix, cli::HelpSystem::Windows}) {
    const std::string help = cli::UsageText(system);
    for (const cli::OptionSpec& option : cli::OptionTable()) {
      EXPECT_NE(help.find("--" + std::string(option.Name)), std::string::npos) << option.Name;
    }
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
      end = help.find('\n', start);
      EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
    }
  }
}

}  // namespace
}  // namespace marbelo::test
