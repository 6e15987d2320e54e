#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "test_text.h"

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
            [](RunRequest& r) { r.Inputs = {{PageInput::Folder, Native("f/")}, {PageInput::First, Native("3")}, {PageInput::Extension, Native(".gif")}}; })},
      // Options after the numbers, and the same option twice: the later one counts.
      {{"9", "--list", "--crlf", "--ext", ".a", "--ext=.b"},
       With(Request(std::nullopt, "9"), [](RunRequest& r) { r.List = r.Crlf = true, r.Inputs = {{PageInput::Extension, Native(".b")}}; })},
      {{"--zeros", "000", "--width", "5", "9"},
       With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Width = Native("5"); })},
      {{"--width", "5", "--zeros", "00", "9"},
       With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Inputs = {{PageInput::Zeros, Native("00")}}; })},
      {{"-o", "out", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"-oout", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"--output=out", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Output = Native("out"); })},
      {{"-o", "out", "-o", "-", "9"}, Request(std::nullopt, "9")},
      // Negative and hexadecimal numbers are no options; "--" ends the options.
      {{"http://h/1.jpg", "-1"}, Request("http://h/1.jpg", "-1")},
      {{"-$10"}, Request(std::nullopt, "-$10")},
      {{"-x1F"}, Request(std::nullopt, "-x1F")},
      // A number however large, or pasted with its white space, is the last number; with a part of a range
      // given, so is any text, for the number's own message.
      {{"99999999999999999999"}, Request(std::nullopt, "99999999999999999999")},
      {{" 12\n"}, Request(std::nullopt, " 12\n")},
      {{"--folder", "f/", "x"}, With(Request(std::nullopt, "x"), [](RunRequest& r) { r.Inputs = {{PageInput::Folder, Native("f/")}}; })},
      {{"-q", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Quiet = true; })},
      {{"--quiet", "a/1.jpg", "9"}, With(Request("a/1.jpg", "9"), [](RunRequest& r) { r.Quiet = true; })},
      {{"--", "--list", "-o"}, Request("--list", "-o")},
      {{"-", "9"}, Request("-", "9")},
      // A value is the next argument, whatever it looks like.
      {{"--first", "-3", "--folder", "--list", "9"},
       With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Inputs = {{PageInput::First, Native("-3")}, {PageInput::Folder, Native("--list")}}; })},
      {{"--folder=", "9"}, With(Request(std::nullopt, "9"), [](RunRequest& r) { r.Inputs = {{PageInput::Folder, Native("")}}; })},
      // A pattern instead of ADDRESS and LAST.
      {{"--list", "--glob", "http://h/[1-2].jpg", "-o", "out"},
       With(Request(std::nullopt, ""),
            [](RunRequest& r) { r.Glob = Native("http://h/[1-2].jpg"), r.List = true, r.Output = Native("out"); })},
      {{"--glob=-5"}, With(Request(std::nullopt, ""), [](RunRequest& r) { r.Glob = Native("-5"); })},
      {{"--help", "--bogus"}, cli::ShowHelp{}},
      {{"1", "-h"}, cli::ShowHelp{}},
      {{"-V"}, cli::ShowVersion{}},
      {{"--version", "1", "2", "3"}, cli::ShowVersion{}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(Parse(c.arguments), c.expected) << testing::PrintToString(c.arguments);
  }
}

TEST(ParseArguments, WrongUsageSaysWhatIsWrong) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "missing the last number"},
      {{"--list", "--folder", "f"}, "missing the last number"},
      {{"a", "b", "c", "d"}, "too many arguments, from 'c' on"},
      {{"--bogus", "1"}, "unknown option '--bogus'"},
      {{"--bogus=1", "1"}, "unknown option '--bogus'"},
      {{"--Folder", "f", "1"}, "unknown option '--Folder'"},
      {{"-Q", "1"}, "unknown option '-Q'"},
      {{"-qx", "1"}, "unknown option '-qx'"},
      // One argument that is no number, and no part of a range given: an address whose last number was forgotten.
      {{"https://h.example/p/030.jpg"}, "missing the last number"},
      {{"-o", "p", "h.example/p/030.jpg"}, "missing the last number"},
      {{"D:\\Scans\\page_01.tif"}, "missing the last number"},
      {{"IMG_0005"}, "missing the last number"},
      {{"-hx"}, "unknown option '-hx'"},
      {{"--list=yes", "1"}, "option '--list' takes no value"},
      {{"1", "--folder"}, "option '--folder' needs a value"},
      {{"1", "-o"}, "option '-o' needs a value"},
      {{"-o", "", "1"}, "option '-o' needs a file name"},
      {{"--output=", "1"}, "option '--output' needs a file name"},
      {{"--crlf", "1"}, "option '--crlf' needs '--list'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"--glob", ""}, "option '--glob' needs a pattern"},
      {{"--glob", "p{a,b}", "5"}, "too many arguments with '--glob', from '5' on"},
      {{"--folder", "f/", "--glob", "p{a,b}"}, "option '--folder' does not go with '--glob'"},
      {{"--glob", "p{a,b}", "--zeros", "00", "--width", "3"}, "option '--width' does not go with '--glob'"},
      {{"--glob", "p{a,b}", "--crlf"}, "option '--crlf' needs '--list'"},
  };
  for (const auto& [arguments, problem] : cases) {
    EXPECT_EQ(Parse(arguments), Command(UsageError{problem})) << testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace marbelo::test
