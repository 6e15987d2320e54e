#include "arguments.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "core/ascii_classes.h"
#include "core/address/copied_address.h"

namespace marbelo::cli {
namespace {

enum class Option { Input, Width, Glob, Output, List, Crlf, Quiet, Help, Version };

// One option: its names, what it sets, and its line in --help.
struct OptionSpec {
  std::string_view Name;
  char Short;  // 0: none
  Option Id;
  std::optional<PageInput> Sets;  // the page's input an Option::Input sets
  std::string_view Value;         // what the help calls its value; empty: it takes none
  std::string_view Help;          // its lines in --help, without their indentation
};

constexpr OptionSpec kOptions[] = {
    {"folder", 0, Option::Input, PageInput::Folder, "TEXT", "the folder, put before every number"},
    {"first", 0, Option::Input, PageInput::First, "TEXT", "the first number"},
    {"ext", 0, Option::Input, PageInput::Extension, "TEXT", "the extension, put after every number"},
    {"zeros", 0, Option::Input, PageInput::Zeros, "TEXT",
     "the zeros pattern: its number of characters is the\nleast number of digits of a number (\"#\": 1)"},
    {"width", 0, Option::Width, std::nullopt, "N", "the least number of digits, as a number"},
    {"glob", 0, Option::Glob, std::nullopt, "PATTERN",
     "the addresses of PATTERN, expanded as curl expands its\nURL globbing, instead of ADDRESS, LAST and the "
     "options\nabove"},
    {"output", 'o', Option::Output, std::nullopt, "FILE",
     "write to FILE instead of standard output (\"-\"); a page\nfile whose path holds no \".\" gets \".htm\""},
    {"list", 0, Option::List, std::nullopt, "",
     "write the plain addresses instead, one a line, for\ndownload tools that read a list (wget -i, aria2c -i)"},
    {"crlf", 0, Option::Crlf, std::nullopt, "", "end the lines of the list with CR LF instead of LF"},
    {"quiet", 'q', Option::Quiet, std::nullopt, "",
     "no progress bar and no notes (the number counted, the\naddress a redirect carried, what a replaced page could\nnot keep): only failures are said"},
    {"help", 'h', Option::Help, std::nullopt, "", "show this help and exit"},
    {"version", 'V', Option::Version, std::nullopt, "", "show the version and exit"},
};

// Every page input but the last number, which is LAST, has one option that
// sets it: an input added to the request and left out here stops the build.
constexpr bool EveryInputHasItsOption() {
  for (const PageInput input : kPageInputs) {
    const auto rows = std::count_if(std::begin(kOptions), std::end(kOptions),
                                    [&](const OptionSpec& option) { return option.Sets == input; });
    if (rows != (input == PageInput::Last ? 0 : 1)) return false;
  }
  return true;
}
static_assert(EveryInputHasItsOption(), "each page input but LAST needs one option row");

// The options that make up a range, which a pattern takes the place of.
constexpr bool MakesARange(const OptionSpec& option) { return option.Id == Option::Input || option.Id == Option::Width; }

bool EqualsAscii(NativeStringView text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != static_cast<NativeChar>(ascii[i])) return false;
  }
  return true;
}

// "-5", "-$10" and "-x1F" are numbers (a negative last number needs no "--").
bool IsOption(NativeStringView arg) {
  if (arg.size() < 2 || arg[0] != '-') return false;
  if (arg[1] == '-') return arg.size() > 2;
  return IsLetter(arg[1]) && arg[1] != 'x' && arg[1] != 'X';
}

const OptionSpec* FindLong(NativeStringView name) {
  for (const OptionSpec& option : kOptions) {
    if (EqualsAscii(name, option.Name)) return &option;
  }
  return nullptr;
}

const OptionSpec* FindShort(NativeChar letter) {
  for (const OptionSpec& option : kOptions) {
    if (option.Short != 0 && letter == static_cast<NativeChar>(option.Short)) return &option;
  }
  return nullptr;
}

// Shaped as a number is, however large: a sign, then decimal digits or a
// hexadecimal prefix and its digits, once the white space of a paste is off.
bool IsNumber(NativeStringView argument) {
  const std::string text(TrimPasted(Utf8Of(argument).Bytes()));
  std::string_view digits = text;
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  const auto all = [&](auto isDigit) { return !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit); };
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (digits.starts_with(prefix) && digits.size() > prefix.size()) {
      digits.remove_prefix(prefix.size());
      return all([](char c) { return IsHexDigit(c); });
    }
  }
  return all([](char c) { return IsDigit(c); });
}

// The options' lines of --help: the names and the value in a column of 22,
// each further line of the text under the first.
std::string OptionLines() {
  constexpr std::size_t kTextColumn = 22;
  std::string lines;
  for (const OptionSpec& option : kOptions) {
    std::string names(2, ' ');
    if (option.Short != 0) {
      names.push_back('-');
      names.push_back(option.Short);
      names.append(", ");
    }
    names.append("--").append(option.Name);
    if (!option.Value.empty()) names.append(" ").append(option.Value);
    names.resize(std::max(names.size() + 1, kTextColumn), ' ');
    std::string_view help = option.Help;
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
      lines += names + std::string(help.substr(0, end)) + "\n";
      names.assign(kTextColumn, ' ');
    }
    lines += names + std::string(help) + "\n";
  }
  return lines;
}

}  // namespace

Command ParseArguments(const std::vector<NativeString>& arguments) {
  RunRequest request;
  std::vector<NativeString> positionals;
  bool optionsEnded = false;
  std::string rangeOption;  // the last option given that makes up a range, as shown

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const NativeStringView arg = arguments[i];
    if (!optionsEnded && EqualsAscii(arg, "--")) {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !IsOption(arg)) {
      positionals.emplace_back(arg);
      continue;
    }

    const OptionSpec* option = nullptr;
    std::string shown;  // the option as the messages name it
    std::optional<NativeString> value;
    if (arg[1] == '-') {
      const NativeStringView body = arg.substr(2);
      const std::size_t equals = body.find(static_cast<NativeChar>('='));
      shown = "--" + Utf8Of(body.substr(0, equals)).Bytes();
      option = FindLong(body.substr(0, equals));
      if (option == nullptr) return UsageError{"unknown option '" + shown + "'"};
      if (equals != NativeStringView::npos) {
        if (option->Value.empty()) return UsageError{"option '" + shown + "' takes no value"};
        value = NativeString(body.substr(equals + 1));
      }
    } else {
      shown = Utf8Of(arg.substr(0, 2)).Bytes();
      option = FindShort(arg[1]);
      if (option == nullptr || (option->Value.empty() && arg.size() > 2)) {
        return UsageError{"unknown option '" + Utf8Of(arg).Bytes() + "'"};
      }
      if (arg.size() > 2) value = NativeString(arg.substr(2));  // -oFILE
    }
    if (!option->Value.empty() && !value) {
      if (i + 1 == arguments.size()) return UsageError{"option '" + shown + "' needs a value"};
      value = arguments[++i];
    }

    if (MakesARange(*option)) rangeOption = "--" + std::string(option->Name);
    switch (option->Id) {
      case Option::Input:
        request.Inputs[*option->Sets] = *value;
        if (*option->Sets == PageInput::Zeros) request.Width.reset();
        break;
      case Option::Width:
        request.Width = *value;
        request.Inputs.erase(PageInput::Zeros);
        break;
      case Option::Glob:
        if (value->empty()) return UsageError{"option '" + shown + "' needs a pattern"};
        request.Glob = *value;
        break;
      case Option::Output:
        if (value->empty()) return UsageError{"option '" + shown + "' needs a file name"};
        if (EqualsAscii(*value, "-")) {
          request.Output.reset();
        } else {
          request.Output = *value;
        }
        break;
      case Option::List: request.List = true; break;
      case Option::Crlf: request.Crlf = true; break;
      case Option::Quiet: request.Quiet = true; break;
      case Option::Help: return ShowHelp{};
      case Option::Version: return ShowVersion{};
    }
  }

  if (request.Crlf && !request.List) return UsageError{"option '--crlf' needs '--list'"};
  if (request.Glob) {
    if (!rangeOption.empty()) return UsageError{"option '" + rangeOption + "' does not go with '--glob'"};
    if (!positionals.empty()) {
      return UsageError{"too many arguments with '--glob', from '" + Utf8Of(positionals[0]).Bytes() + "' on"};
    }
    return request;
  }
  switch (positionals.size()) {
    case 0: return UsageError{"missing the last number"};
    case 1:
      // With no part of a range given, one argument that is no number is an
      // address whose last number was forgotten.
      if (!request.Inputs.contains(PageInput::Folder) && !request.Inputs.contains(PageInput::First) &&
          !request.Inputs.contains(PageInput::Extension) && !IsNumber(positionals[0])) {
        return UsageError{"missing the last number"};
      }
      request.Last = positionals[0];
      break;
    case 2:
      // A number, then what is none: the last number came first.
      if (IsNumber(positionals[0]) && !IsNumber(positionals[1])) {
        return UsageError{"the address comes before the last number: give '" + Utf8Of(positionals[1]).Bytes() + "' " +
                          Utf8Of(positionals[0]).Bytes() + ", not " + Utf8Of(positionals[0]).Bytes() + " '" +
                          Utf8Of(positionals[1]).Bytes() + "'"};
      }
      request.Address = positionals[0];
      request.Last = positionals[1];
      break;
    default: return UsageError{"too many arguments, from '" + Utf8Of(positionals[2]).Bytes() + "' on"};
  }
  return request;
}

std::string UsageText() {
  return R"(Usage: marbelo-page [OPTION]... ADDRESS LAST
  or:  marbelo-page [OPTION]... LAST
  or:  marbelo-page [OPTION]... --glob PATTERN
Writes the Marbelo page: one link for every number from the first to LAST,
each pointing at folder + number + extension; or one link for every address
of PATTERN.

ADDRESS is the address of one file of the series, as copied from a browser:

  marbelo-page -o pics https://example.com/pics/017.jpg 95
  marbelo-page --list https://example.com/pics/IMG_0017.jpg 95 | wget -i -

ADDRESS is taken as it was pasted: the one address in the text is found as
a link-detecting reader finds it, the markup around it giving the address
it carries (in [photo](https://example.com/p/017.jpg), the address inside);
a text with two different addresses, or none, is refused. What Unicode
calls white space or default-ignorable goes from around it and is refused
inside it; the brackets, quotes and full stops of every script go as the
ASCII ones do (full-width and corner brackets, the ideographic full stop).
An address a redirect carries in its query is the one taken; a defanged
one (hxxps://) is refused. Without a scheme, a numeric host or localhost
gets http:// (192.168.1.10/cam/01.jpg), another host https://
(example.com/p/01.jpg), and //host/... gets https:; a "\" in a web
address is a "/". A Windows path is a file: address in each of its forms
(D:\Scans\01.tif and \\?\D:\Scans\01.tif are file:///D:/Scans/01.tif,
\\nas\p\01.jpg is file://nas/p/01.jpg). A host beyond ASCII is written in
the ASCII form clients look it up by (UTS #46, non-transitional: xn--...).
Addresses that name no file (mailto:, data:, javascript:, ...) are
refused.

The number counted is the file name's last run of digits that counts: not
its extension's (.mp3, .7z), nor one with a unit or a mark after it
(1080p, @2x, 1280x720), nor a version's, a total's or a duplicate's mark
(v2, 1-of-20, (1)), nor a path parameter's (;jsessionid=...). Without one,
the query's number counts where its name says so (topic.php?page=2, but
not cover.jpg?w=800), then a folder's; the host's, the port's, the
fragment's and a %XX's digits never count. The folder is what stands
before the number, the extension what follows it (https://example.com/pics/,
017, .jpg). Where nothing counts, the refusal says what was looked at and
gives a --glob pattern; where the file name holds other numbers, one line
on standard error says which is counted, before anything else is said.
A number copied with leading zeros keeps its length as the least number of
digits (017 counts 017, 018, ...). A link's text is the address's last path
segment (IMG_0017.jpg; 017/ where the address ends in "/"). Without ADDRESS
the folder and the extension are empty and the first number is 0.

)" + OptionLines() + R"(
Numbers are decimal or hexadecimal ($1F, 0x1F); a negative first number is
written as it is (-5), a negative last number is refused, and LAST loses
the white space around it. With ADDRESS or --first, numbers go up to
9223372036854775807 (2^63 - 1), as --glob counts, and a LAST below the
first is refused (030.jpg and 12: "the last number '12' is below the first,
'030'"); without them, the window's 32-bit numbers. A LAST forgotten after
ADDRESS is wrong usage, and so is a LAST before ADDRESS. "--" ends the
options.

Addresses are written as every client follows them: what may not stand in
an address (blanks, quotes, <, >, \, ^, `, {, |, } and every character beyond
ASCII) is percent-encoded in UTF-8; "%" stays, so an encoded address is not
encoded twice. In a page's links "&" is "&amp;", so a browser asks for the
very address --list writes (a pasted "&amp;" stays as typed in both). A
page's link texts escape &, < and >, and give every other character by its
number, so the page reads right in any code page.

PATTERN: [1-12] numbers, [001-040] zero-padded to the width of the first,
[1-100:5] every fifth, [a-z] letters (from a letter to any character up to
25 further on), {one,two} a set, several of them in one pattern multiplied
out with the rightmost changing fastest; a backslash keeps [ ] { } as they
are, and "[]" and an IPv6 address in brackets stay. A link's text is its
address's last part, after the last "/". A pattern curl refuses is refused
at once: "bad pattern at position N: WHAT" (N counts characters), exit
status 2. So is, on purpose, a pattern of 2^63 addresses or more, and a
negative step, which curl wraps round. For example:

  marbelo-page -o comic --glob 'https://example.com/ch[01-12]/p[001-040].jpg'
  marbelo-page --list --glob 'https://example.com/c/[0-1000:5]{a,b}.png' | wget -i -

The lines are written as they are made: the output starts at once and needs
little memory, however long the range. With -o the lines go to a new file
beside FILE, which takes its place only when it is whole and on the disk,
with FILE's permissions, owner, access list and extended attributes as far
as the system allows (what is not kept is said): a failure, a full disk,
Ctrl+C or a signal leaves the old FILE as it was. A link is followed as the
system follows it for any program; a device or a pipe is written as it is;
/dev/stdout and /dev/fd/N go through the open file, after what is there; a
folder is refused. Only a folder that itself takes no new file (read-only)
or lets none be renamed (append-only) has FILE written in place: a failure
or a signal then leaves it incomplete, and says so.

Exit status: 0 done, 1 a failure, 2 wrong usage or a bad pattern, 141
standard output closed by its reader (as "| head" closes it): the program
stops at once, quietly.
)";
}

}  // namespace marbelo::cli
