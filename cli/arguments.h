#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/page/page_request.h"
#include "core/series_end/address_probe.h"
#include "native_text.h"

namespace marbelo::cli {

// --find-last: the series' last number asked of its server instead of given.
struct FindLastRequest {
  int Gap = 3;             // --gap: missing numbers in a row crossed before the end is taken
  ProbeSettings Settings;  // --timeout, --referer, --user-agent, --header

  friend bool operator==(const FindLastRequest&, const FindLastRequest&) = default;
};

// What one run of marbelo-page is to write, as the command line gives it.
struct RunRequest {
  std::optional<NativeString> Address;  // a copied address of one file of the series
  NativeString Last;
  // The page's inputs the options give (--folder, --first, --ext, --zeros),
  // each overriding its part of Address.
  std::map<PageInput, NativeString> Inputs;
  // --width, the least number of digits; of --width and --zeros, the one
  // given later wins.
  std::optional<std::uint32_t> Width;
  std::optional<NativeString> Glob;  // a pattern of addresses instead of a range
  // --find-last and how its server is asked: LAST is then empty, to be found.
  std::optional<FindLastRequest> FindLast;

  std::optional<NativeString> Output;  // nothing: standard output
  bool List = false;
  bool Crlf = false;
  bool Quiet = false;  // no progress bar and no notes: only the failures are said
  // What the run says before anything else, unless quiet: how an argument
  // was read where that differs from how it was typed.
  std::vector<std::string> Notes;

  friend bool operator==(const RunRequest&, const RunRequest&) = default;
};

struct ShowHelp {
  friend bool operator==(ShowHelp, ShowHelp) = default;
};
struct ShowVersion {
  friend bool operator==(ShowVersion, ShowVersion) = default;
};
struct UsageError {
  std::string Problem;  // UTF-8, one line: what is wrong, and what to type instead

  friend bool operator==(const UsageError&, const UsageError&) = default;
};

using Command = std::variant<RunRequest, ShowHelp, ShowVersion, UsageError>;

// What an option does, for the parser's one switch.
enum class Option {
  Input,
  Width,
  Glob,
  FindLast,
  Gap,
  Timeout,
  Referer,
  UserAgent,
  Header,
  Output,
  List,
  Crlf,
  Quiet,
  Help,
  Version
};

// What an option's value is: what the parser checks of it, what the
// completions offer for it and what the manual calls it.
enum class ValueKind {
  None,     // a switch: it takes no value
  Text,     // any text, the window's field's own
  Number,   // a whole number, checked here: from 0 to kMostNumber
  File,     // a file's path: the shells complete file names
  Url,      // an address
  Pattern,  // an address pattern (--glob)
};

inline constexpr std::uint32_t kMostNumber = 2147483647;

// One row of the option table, the one home of the options: the parser,
// --help, the man page and the shell completions are all made from it.
struct OptionSpec {
  std::string_view Name;  // the long name, without "--"
  char Short = 0;         // 0: none
  Option Id = Option::Help;
  std::optional<PageInput> Sets;  // the page's input an Option::Input sets
  ValueKind Kind = ValueKind::None;
  std::string_view Value;  // the value's name in the help (FILE, N); empty with ValueKind::None
  // Each one given counts (as curl's -H), where of the others only the last does.
  bool Repeatable = false;
  std::string_view Help;    // its line in --help: short, without its indentation
  std::string_view Manual;  // its paragraph in the man page, the rules in full
};

// The rows in the order --help and the man page list them.
std::span<const OptionSpec> OptionTable();

// The arguments after the program's name. Options may come anywhere; "--"
// ends them. Short options bundle (-qo FILE, -qoFILE); a long option may be
// shortened to any prefix that names it alone (--out). An argument such as
// "-5" or "-$10" is a number, not an option. --help and --version act as
// soon as they are met. --glob takes the place of ADDRESS and LAST and of
// the options that make up a range; --find-last takes the place of LAST,
// and the options that say how a server is asked go with it only. On
// Windows an ADDRESS or PATTERN in one pair of single quotes, which cmd.exe
// passes on, loses them, with a note.
Command ParseArguments(const std::vector<NativeString>& arguments);

}  // namespace marbelo::cli
