/*
 * Turns the command line into one Command: a RunRequest to run, a UsageError to report, or a
 * request to show help or the version. The kOptions table drives the parser, and OptionTable hands
 * the same rows out for help texts, so compile-time checks keep the rows consistent with the page
 * inputs and with each other. Parser walks the arguments once: options go through Long or Shorts,
 * then WithNextValue, into Apply, which checks the value by its kind and sets request fields,
 * while everything else collects as positionals. Finish then checks how the options combine and
 * gives the positionals their roles as ADDRESS and LAST.
 */
#include "arguments.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "core/ascii_classes.h"
#include "core/address/copied_address.h"
#include "core/errors.h"
#include "core/unreachable.h"

namespace marbelo::cli {
namespace {

// One row an option: a new one needs its row here and its case in Parser::Apply.
constexpr OptionSpec kOptions[] = {
    {.Name = "folder",
     .Short = 0,
     .Id = Option::Input,
     .Sets = PageInput::Folder,
     .Kind = ValueKind::Text,
     .Value = "TEXT",
     .Repeatable = false,
     .Help = "the folder, put before every number",
     .Manual = "The folder: the text put before every number, as in the window's URL field "
               "(https://example.com/pics/). It overrides the folder of ADDRESS."},
    {.Name = "first",
     .Short = 0,
     .Id = Option::Input,
     .Sets = PageInput::First,
     .Kind = ValueKind::Text,
     .Value = "TEXT",
     .Repeatable = false,
     .Help = "the first number",
     .Manual = "The first number, decimal or hexadecimal ($1F, 0x1F), a negative one written as it is (-5). "
               "It overrides the number of ADDRESS, and like ADDRESS it makes the numbers 64-bit (see Numbers under "
               "DESCRIPTION)."},
    {.Name = "ext",
     .Short = 0,
     .Id = Option::Input,
     .Sets = PageInput::Extension,
     .Kind = ValueKind::Text,
     .Value = "TEXT",
     .Repeatable = false,
     .Help = "the extension, put after every number",
     .Manual = "The extension: the text put after every number (.jpg). It overrides the extension of ADDRESS."},
    {.Name = "zeros",
     .Short = 0,
     .Id = Option::Input,
     .Sets = PageInput::Zeros,
     .Kind = ValueKind::Text,
     .Value = "TEXT",
     .Repeatable = false,
     .Help = "the least number of digits, as TEXT's length",
     .Manual = "The window's zeros pattern: the number of its characters is the least number of digits of a "
               "number (000 writes 017; the window's # writes 17)."},
    {.Name = "width",
     .Short = 0,
     .Id = Option::Width,
     .Sets = std::nullopt,
     .Kind = ValueKind::Number,
     .Value = "N",
     .Repeatable = false,
     .Help = "the least number of digits",
     .Manual = "The least number of digits of a number, a whole number from 0 to 2147483647: a shorter number "
               "gets leading zeros. Of --width and --zeros the one given later counts; without either, a "
               "number copied with leading zeros keeps its length (017 counts 017, 018, ...)."},
    {.Name = "glob",
     .Short = 0,
     .Id = Option::Glob,
     .Sets = std::nullopt,
     .Kind = ValueKind::Pattern,
     .Value = "PATTERN",
     .Repeatable = false,
     .Help = "every address of PATTERN, as curl globs it",
     .Manual = "One link, or with --list one address, for each address of PATTERN, expanded as curl expands "
               "its URL globbing and in curl's order (see Patterns under DESCRIPTION). It takes the place of ADDRESS "
               "and LAST, "
               "and goes with none of --folder, --first, --ext, --zeros and --width."},
    {.Name = "find-last",
     .Short = 0,
     .Id = Option::FindLast,
     .Sets = std::nullopt,
     .Kind = ValueKind::None,
     .Value = "",
     .Repeatable = false,
     .Help = "find LAST by asking ADDRESS's server",
     .Manual = "Finds LAST by asking the server of ADDRESS, an http or https one, which numbers exist, and then "
               "writes the page or the list as if that LAST had been typed (see The series' end under DESCRIPTION). "
               "LAST is then not given, and --glob does not go with it."},
    {.Name = "gap",
     .Short = 0,
     .Id = Option::Gap,
     .Sets = std::nullopt,
     .Kind = ValueKind::Number,
     .Value = "N",
     .Repeatable = false,
     .Help = "with --find-last: gaps crossed, up to N (3)",
     .Manual = "With --find-last: before a missing number is taken as the end of the series, the N numbers after "
               "it are asked too, and the search goes on past a gap of up to N missing numbers (a deleted "
               "picture). 3 by default; 0 takes the first missing number as the end."},
    {.Name = "timeout",
     .Short = 0,
     .Id = Option::Timeout,
     .Sets = std::nullopt,
     .Kind = ValueKind::Number,
     .Value = "SECONDS",
     .Repeatable = false,
     .Help = "with --find-last: each request's limit (10)",
     .Manual = "With --find-last: the longest time each request may take, from its start to its answer, in whole "
               "seconds from 1; 10 by default. A request past it ends the search with exit status 1."},
    {.Name = "referer",
     .Short = 'e',
     .Id = Option::Referer,
     .Sets = std::nullopt,
     .Kind = ValueKind::Url,
     .Value = "URL",
     .Repeatable = false,
     .Help = "with --find-last: the Referer sent",
     .Manual = "With --find-last: the Referer header sent with each request, for sites that answer only a visitor "
               "who came from their own pages; as curl's -e."},
    {.Name = "user-agent",
     .Short = 'A',
     .Id = Option::UserAgent,
     .Sets = std::nullopt,
     .Kind = ValueKind::Text,
     .Value = "TEXT",
     .Repeatable = false,
     .Help = "with --find-last: the User-Agent sent",
     .Manual = "With --find-last: the User-Agent header sent with each request in place of marbelo-page/VERSION; "
               "as curl's -A."},
    {.Name = "header",
     .Short = 'H',
     .Id = Option::Header,
     .Sets = std::nullopt,
     .Kind = ValueKind::Text,
     .Value = "LINE",
     .Repeatable = true,
     .Help = "with --find-last: a header, Name: value",
     .Manual = "With --find-last: one more header line sent with each request, Name: value (a cookie, an "
               "authorization), as curl's -H; each -H given is sent. A line break, or a name that is no HTTP token, "
               "is wrong usage."},
    {.Name = "output",
     .Short = 'o',
     .Id = Option::Output,
     .Sets = std::nullopt,
     .Kind = ValueKind::File,
     .Value = "FILE",
     .Repeatable = false,
     .Help = "write to FILE; a page's name without \".\" gets .htm",
     .Manual = "Writes to FILE instead of standard output; - is standard output. A page file whose name (the "
               "path's last part) holds no \".\" gets \".htm\": -o pics and -o ./pics write pics.htm, "
               "-o my.d/pics writes my.d/pics.htm. A list keeps its name, and so does a device, a pipe or "
               "/dev/stdout. How the file is replaced is said under Saving a page, in DESCRIPTION."},
    {.Name = "list",
     .Short = 0,
     .Id = Option::List,
     .Sets = std::nullopt,
     .Kind = ValueKind::None,
     .Value = "",
     .Repeatable = false,
     .Help = "write the plain addresses, one a line",
     .Manual = "Writes the plain addresses instead of a page, one a line, for download tools that read a "
               "list (wget -i, aria2c -i, xargs curl)."},
    {.Name = "crlf",
     .Short = 0,
     .Id = Option::Crlf,
     .Sets = std::nullopt,
     .Kind = ValueKind::None,
     .Value = "",
     .Repeatable = false,
     .Help = "end the list's lines with CR LF",
     .Manual = "Ends the lines of the list with CR LF instead of LF; with --list only."},
    {.Name = "quiet",
     .Short = 'q',
     .Id = Option::Quiet,
     .Sets = std::nullopt,
     .Kind = ValueKind::None,
     .Value = "",
     .Repeatable = false,
     .Help = "no progress bar and no notes: only failures",
     .Manual = "No progress bar and no notes (the number counted, the address a redirect carried, what a "
               "replaced page could not keep of the old one): only failures are said."},
    {.Name = "help",
     .Short = 'h',
     .Id = Option::Help,
     .Sets = std::nullopt,
     .Kind = ValueKind::None,
     .Value = "",
     .Repeatable = false,
     .Help = "show this help and exit",
     .Manual = "Shows the short help and exits."},
    {.Name = "version",
     .Short = 'V',
     .Id = Option::Version,
     .Sets = std::nullopt,
     .Kind = ValueKind::None,
     .Value = "",
     .Repeatable = false,
     .Help = "show the version and exit",
     .Manual = "Shows the version and exits."},
};

// Every page input but the last number, which is LAST, has one option that
// sets it: an input added to the request and left out here stops the build.
constexpr bool EveryInputHasItsOption() {
  // Counts, for each page input, the rows whose Sets names it: LAST must have no row, every other
  // input exactly one.
  for (const PageInput input : kPageInputs) {
    const auto rows = std::count_if(std::begin(kOptions), std::end(kOptions),
                                    [&](const OptionSpec& option) { return option.Sets == input; });
    // Example: two rows both setting Folder make rows 2, and the static_assert below fails the
    // build.
    if (rows != (input == PageInput::Last ? 0 : 1)) return false;
  }
  return true;
}
static_assert(EveryInputHasItsOption(), "each page input but LAST needs one option row");

// A row says what its value is, or takes none, and names are unique: what
// --help, the man page and the completions show is what the parser takes.
constexpr bool RowsAreWhole() {
  for (const OptionSpec& option : kOptions) {
    // Kind None must go with an empty Value and every other kind with a non-empty one, since
    // WithValue and the help show Value as the value's name.
    if ((option.Kind == ValueKind::None) != option.Value.empty() || option.Help.empty() || option.Manual.empty()) {
      return false;
    }
    for (const OptionSpec& other : kOptions) {
      if (&other == &option) continue;
      // A Short of 0 means the row has no short letter, so only real letters are checked for
      // clashes; each pair is compared both ways.
      if (other.Name == option.Name || (option.Short != 0 && other.Short == option.Short)) return false;
    }
  }
  return true;
}
static_assert(RowsAreWhole(),
              "each option row needs a unique name, its help and manual texts, and a value name "
              "exactly when it takes a value");

// The options that make up a range, which a pattern takes the place of.
constexpr bool MakesARange(const OptionSpec& option) {
  // Apply records any of these in rangeOption_ so that Finish can refuse it next to --glob.
  return option.Id == Option::Input || option.Id == Option::Width;
}

// The options that say how --find-last asks a server, and mean nothing without it.
bool AsksAServer(const OptionSpec& option) {
  // Every Option value is listed and there is no default, so a new Option has no case here until
  // one is written; a value outside the enum reaches NotAValueOfItsEnum.
  switch (option.Id) {
    case Option::Gap:
    case Option::Timeout:
    case Option::Referer:
    case Option::UserAgent:
    case Option::Header: return true;
    case Option::Input:
    case Option::Width:
    case Option::Glob:
    case Option::FindLast:
    case Option::Output:
    case Option::List:
    case Option::Crlf:
    case Option::Quiet:
    case Option::Help:
    case Option::Version: return false;
  }
  NotAValueOfItsEnum();
}

// Exact, case-sensitive comparison, character by character, of native text with an ASCII literal
// whose bytes are widened to NativeChar.
bool EqualsAscii(NativeStringView text, std::string_view ascii) {
  if (text.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != static_cast<NativeChar>(ascii[i])) return false;
  }
  return true;
}

// `ascii` is the option's full name and `prefix` is what was typed; an empty prefix matches any
// name, which is why FindLong returns early on an empty name.
bool StartsAscii(std::string_view ascii, NativeStringView prefix) {
  return prefix.size() <= ascii.size() && EqualsAscii(prefix, ascii.substr(0, prefix.size()));
}

// "-5", "-$10" and "-x1F" are numbers (a negative last number needs no "--").
bool IsOption(NativeStringView arg) {
  // A lone "-" is a positional. "--" followed by anything is a long option. Otherwise only a
  // letter other than x or X after the dash makes an option: "-q" is one, while "-5", "-$10" and
  // "-x1F" stay numbers.
  if (arg.size() < 2 || arg[0] != '-') return false;
  if (arg[1] == '-') return arg.size() > 2;
  return IsLetter(arg[1]) && arg[1] != 'x' && arg[1] != 'X';
}

// Linear scan; rows with Short 0 are skipped, so a NUL letter never matches.
const OptionSpec* FindShort(NativeChar letter) {
  for (const OptionSpec& option : kOptions) {
    if (option.Short != 0 && letter == static_cast<NativeChar>(option.Short)) return &option;
  }
  return nullptr;
}

// Shaped as a number is, however large: a sign, then decimal digits or a
// hexadecimal prefix and its digits, once the white space of a paste is off.
bool IsNumber(NativeStringView argument) {
  // Only the shape is checked here, with no range check: the text is first trimmed of pasted white
  // space, on its UTF-8 bytes.
  const std::string text(TrimPasted(Utf8Of(argument).Bytes()));
  std::string_view digits = text;
  // At most one sign is taken off: "--5" is not a number.
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  const auto all = [&](auto isDigit) { return !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit); };
  // A prefix counts only when digits follow it, so a bare "0x" or "$" falls through to the decimal
  // test and fails. "0x1F" and "x1F" pass as hexadecimal; "0x" fails on its "x".
  for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
    if (digits.starts_with(prefix) && digits.size() > prefix.size()) {
      digits.remove_prefix(prefix.size());
      return all([](char c) { return IsHexDigit(c); });
    }
  }
  // An empty remainder, as in "-" or "+", is not a number.
  return all([](char c) { return IsDigit(c); });
}

// A whole number in decimal digits, from 0 to kMostNumber.
std::optional<std::uint32_t> WholeNumber(NativeStringView text) {
  // Limiting the text to 10 digits keeps the uint64 sum below 10^10, so it cannot overflow before
  // the kMostNumber check. Leading zeros count as digits: "0000000005" passes, but "00000000005"
  // is refused.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t number = 0;
  for (const NativeChar c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (number > kMostNumber) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// The value as shown in messages: UTF-8 in single quotes.
std::string Quoted(NativeStringView text) { return "'" + Utf8Of(text).Bytes() + "'"; }

// "--a", "--a or --b", "--a, --b or --c"
std::string Alternatives(const std::vector<const OptionSpec*>& options) {
  std::string text;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // The first name gets no separator, the last one " or ", and the rest ", ": with two names,
    // index 1 is the last and gets " or ".
    text += (i == 0 ? "" : i + 1 == options.size() ? " or " : ", ") + ("--" + std::string(options[i]->Name));
  }
  return text;
}

// The option as --help shows it with its value: "-o FILE", "--width N".
std::string WithValue(const std::string& shown, const OptionSpec& option) {
  // Options without a value have an empty Value and are shown bare.
  if (option.Value.empty()) return shown;
  return shown + " " + std::string(option.Value);
}

constexpr std::string_view kSeeHelp = "marbelo-page --help lists them";
constexpr std::string_view kForms = "give ADDRESS LAST, or LAST alone";

// cmd.exe passes single quotes on as part of the argument: one pair around
// a pasted address or pattern is taken off, with a note, and a quote that
// opens without closing (cmd.exe split the text at a blank) is refused.
// Elsewhere the shell has taken its quotes away and what is left is meant.
std::optional<UsageError> TakeOffSingleQuotes([[maybe_unused]] NativeString& text,
                                              [[maybe_unused]] std::vector<std::string>& notes) {
#ifdef _WIN32
  // One character alone, "'", counts as opening only, since closing needs size > 1; it is refused
  // as an unclosed quote.
  const bool opens = text.starts_with(L'\''), closes = text.size() > 1 && text.ends_with(L'\'');
  if (opens && closes) {
    const std::string typed = Utf8Of(text).Bytes();
    // "'a b'" becomes "a b"; the note keeps the text as typed, quotes included.
    text = text.substr(1, text.size() - 2);
    notes.push_back(typed + ": taken without its single quotes, which cmd.exe passes on: quote with \"...\" there");
  } else if (opens || closes) {
    return UsageError{Utf8Of(text).Bytes() + ": a single quote " +
                      (opens ? "opens it and none closes it" : "closes it and none opens it") +
                      ": cmd.exe quotes with double quotes, give \"...\""};
  }
#endif
  return std::nullopt;
}

// What a long option's name, whole or a prefix, names.
struct LongMatch {
  // Set for an exact match or for a prefix that only one name starts with.
  const OptionSpec* Found = nullptr;
  // Empty when nothing matches: FindLong's caller reports "no such option".
  std::vector<const OptionSpec*> Candidates;  // more than one: the prefix is ambiguous
};

LongMatch FindLong(NativeStringView name) {
  LongMatch match;
  // "--=x" gives an empty name, which then names no option.
  if (name.empty()) return match;
  for (const OptionSpec& option : kOptions) {
    // An exact name wins at once, even if it is also the prefix of another name, and the
    // candidates gathered so far are dropped.
    if (EqualsAscii(name, option.Name)) return {&option, {}};
    if (StartsAscii(option.Name, name)) match.Candidates.push_back(&option);
  }
  // "--fi" has two candidates, first and find-last, so Found stays null and the message reads
  // "give --first or --find-last".
  if (match.Candidates.size() == 1) match.Found = match.Candidates.front();
  return match;
}

class Parser {
 public:
  // Only a reference is kept: the vector must outlive the Parser, as it does inside
  // ParseArguments.
  explicit Parser(const std::vector<NativeString>& arguments) : arguments_(arguments) {}

  Command Parse() {
    // next_ is a member because WithNextValue consumes the argument after an option and moves past
    // it.
    for (next_ = 0; next_ < arguments_.size();) {
      const NativeStringView arg = arguments_[next_++];
      // Only the first "--" ends the options; any later "--" is a positional.
      if (!optionsEnded_ && EqualsAscii(arg, "--")) {
        optionsEnded_ = true;
      } else if (optionsEnded_ || !IsOption(arg)) {
        positionals_.emplace_back(arg);
      } else if (std::optional<Command> done = arg[1] == '-' ? Long(arg.substr(2)) : Shorts(arg)) {
        return *done;
      }
    }
    return Finish();
  }

 private:
  // --name, --name=VALUE, --prefix
  std::optional<Command> Long(NativeStringView body) {
    // With no '=' present, find returns npos, and substr then takes the whole body as the name.
    const std::size_t equals = body.find(static_cast<NativeChar>('='));
    const NativeStringView name = body.substr(0, equals);
    const LongMatch match = FindLong(name);
    // typed is the name as written (perhaps a prefix), for errors about the name; shown is the
    // full name, for errors about the value.
    const std::string typed = "--" + Utf8Of(name).Bytes();
    if (match.Found == nullptr) {
      if (match.Candidates.empty()) return UsageError{typed + ": no such option: " + std::string(kSeeHelp)};
      return UsageError{typed + ": ambiguous: give " + Alternatives(match.Candidates)};
    }
    const OptionSpec& option = *match.Found;
    const std::string shown = "--" + std::string(option.Name);
    if (equals == NativeStringView::npos) return WithNextValue(option, shown);
    // "--quiet=1" is refused. An empty value after "=" reaches Apply, where only file, URL and
    // pattern kinds refuse it.
    if (option.Kind == ValueKind::None)
      return UsageError{"--" + Utf8Of(body).Bytes() + ": takes no value: give " + shown};
    return Apply(option, shown, NativeString(body.substr(equals + 1)));
  }

  // -q, -qo FILE, -qoFILE: switches, and at most one option with a value,
  // which is the rest of the argument or else the next argument.
  std::optional<Command> Shorts(NativeStringView arg) {
    // Switches apply in order until a letter that takes a value, which ends the argument:
    // "-qoFILE" sets quiet, then output FILE; in "-oq", "q" is output's value.
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const OptionSpec* option = FindShort(arg[at]);
      const std::string shown = "-" + Utf8Of(arg.substr(at, 1)).Bytes();
      if (option == nullptr) {
        // Names the whole argument too when it held more than one letter: "-z, in -qz".
        return UsageError{shown + (arg.size() > 2 ? ", in " + Utf8Of(arg).Bytes() : "") +
                          ": no such option: " + std::string(kSeeHelp)};
      }
      if (option->Kind != ValueKind::None) {
        // The rest of the argument is the value, so nothing after it is read as a letter.
        if (at + 1 < arg.size()) return Apply(*option, shown, NativeString(arg.substr(at + 1)));
        return WithNextValue(*option, shown);
      }
      // For a switch, Apply yields a Command only for -h and -V, so "-qh" shows help.
      if (std::optional<Command> done = Apply(*option, shown, {})) return done;
    }
    return std::nullopt;
  }

  // The option's value, if it takes one, is the next argument, whatever it looks like.
  std::optional<Command> WithNextValue(const OptionSpec& option, const std::string& shown) {
    // Long sends switches here as well; they take nothing from the next argument.
    if (option.Kind == ValueKind::None) return Apply(option, shown, {});
    if (next_ == arguments_.size()) return UsageError{shown + ": needs a value: give " + WithValue(shown, option)};
    // Whatever follows is taken, even text shaped like an option: "-o -q" writes to a file named
    // -q.
    return Apply(option, shown, arguments_[next_++]);
  }

  // What the option sets; a Command where the parse ends with it.
  std::optional<Command> Apply(const OptionSpec& option, const std::string& shown, NativeString value) {
    // Example: "--width 'abc': not a whole number from 0 to ...: give --width N".
    const auto refused = [&](std::string_view why) {
      return UsageError{shown + " " + Quoted(value) + ": " + std::string(why) + ": give " + WithValue(shown, option)};
    };
    std::uint32_t number = 0;
    // Checks the value by its kind; Text values, empty ones included, pass unchecked.
    switch (option.Kind) {
      case ValueKind::None:
      case ValueKind::Text: break;
      case ValueKind::Number:
        if (const std::optional<std::uint32_t> whole = WholeNumber(value)) {
          number = *whole;
        } else {
          return refused("not a whole number from 0 to " + std::to_string(kMostNumber));
        }
        break;
      case ValueKind::File:
        if (value.empty()) return refused("names no file");
        break;
      case ValueKind::Url:
        if (value.empty()) return refused("holds no address");
        break;
      case ValueKind::Pattern:
        if (value.empty()) return refused("holds no pattern");
        // Patterns lose their cmd.exe quotes here; ADDRESS loses its quotes in Finish.
        if (std::optional<UsageError> quoting = TakeOffSingleQuotes(value, request_.Notes)) return *quoting;
        break;
    }

    // Recorded before the value is applied, so the messages in Finish name the last such option
    // given.
    if (MakesARange(option)) rangeOption_ = "--" + std::string(option.Name);
    if (AsksAServer(option)) probeOption_ = {shown, WithValue(shown, option)};
    // A text sent to the server in each request, refused here where it
    // would break the request apart, as the clients refuse it.
    const auto sent = [&](const std::function<void(ProbeSettings&)>& set,
                          const std::string& instead) -> std::optional<Command> {
      // The value is first checked alone in fresh settings, so a refusal concerns only this value;
      // only then is it set into findLast_.Settings, which means each call of `set` runs twice.
      ProbeSettings alone;
      set(alone);
      try {
        CheckProbeSettings(alone);
      } catch (const Error& refusal) {
        return UsageError{shown + " " + Quoted(value) + ": " + refusal.Message() + ": give " + instead};
      }
      set(findLast_.Settings);
      return std::nullopt;
    };
    const std::string text = Utf8Of(value).Bytes();
    switch (option.Id) {
      case Option::Input:
        // A later value for the same input replaces the earlier one. Zeros clears Width, and Width
        // clears Zeros, so the later of the two counts.
        request_.Inputs[*option.Sets] = value;
        if (*option.Sets == PageInput::Zeros) request_.Width.reset();
        break;
      case Option::Width:
        request_.Width = number;
        request_.Inputs.erase(PageInput::Zeros);
        break;
      case Option::Glob: request_.Glob = value; break;
      case Option::FindLast: findsLast_ = true; break;
      case Option::Gap: findLast_.Gap = static_cast<int>(number); break;
      case Option::Timeout:
        // The range shown starts at 1 here, unlike the generic Number refusal, because a timeout
        // of 0 is refused.
        if (number == 0) return refused("not a whole number from 1 to " + std::to_string(kMostNumber));
        findLast_.Settings.Timeout = std::chrono::seconds(number);
        break;
      // sent returns nullopt when the value is accepted, so parsing goes on.
      case Option::Referer: return sent([&](ProbeSettings& s) { s.Referer = text; }, WithValue(shown, option));
      case Option::UserAgent: return sent([&](ProbeSettings& s) { s.UserAgent = text; }, WithValue(shown, option));
      case Option::Header:
        return sent([&](ProbeSettings& s) { s.Headers.push_back(text); }, shown + " \"Name: value\"");
      case Option::Output:
        // "-" means standard output and clears any file an earlier -o gave.
        if (EqualsAscii(value, "-")) {
          request_.Output.reset();
        } else {
          request_.Output = value;
        }
        break;
      case Option::List: request_.List = true; break;
      case Option::Crlf: request_.Crlf = true; break;
      case Option::Quiet: request_.Quiet = true; break;
      case Option::Help: return ShowHelp{};
      case Option::Version: return ShowVersion{};
    }
    return std::nullopt;
  }

  Command Finish() {
    // The order of these checks decides which error appears when several apply.
    if (request_.Crlf && !request_.List) return UsageError{"--crlf: goes with --list only: give --list --crlf"};
    // probeOption_ holds the last server option given, so the message suggests it together with
    // its value's name.
    if (!findsLast_ && probeOption_) {
      return UsageError{probeOption_->first + ": goes with --find-last only: give --find-last " + probeOption_->second};
    }
    if (findsLast_ && request_.Glob) {
      return UsageError{
          "--find-last: does not go with --glob: give --find-last ADDRESS, or the pattern with its last "
          "number"};
    }
    // With --find-last, the positionals follow other rules and there is no LAST.
    if (findsLast_) return FinishFindingLast();
    if (request_.Glob) {
      // The pattern gives whole addresses, so any range option conflicts with it.
      if (!rangeOption_.empty())
        return UsageError{rangeOption_ + ": does not go with --glob: the pattern gives whole addresses"};
      if (!positionals_.empty()) {
        return UsageError{"too many arguments with --glob, from " + Quoted(positionals_[0]) +
                          " on: give --glob PATTERN alone"};
      }
      return request_;
    }
    // No positionals is an error, one is LAST, two are ADDRESS then LAST, and from three on the
    // third is quoted as the first extra argument.
    switch (positionals_.size()) {
      case 0: return UsageError{"missing the last number: " + std::string(kForms)};
      case 1:
        // With no part of a range given, one argument that is no number is an
        // address whose last number was forgotten.
        if (!request_.Inputs.contains(PageInput::Folder) && !request_.Inputs.contains(PageInput::First) &&
            !request_.Inputs.contains(PageInput::Extension) && !IsNumber(positionals_[0])) {
          return UsageError{"missing the last number: give " + Quoted(positionals_[0]) + " LAST"};
        }
        request_.Last = positionals_[0];
        break;
      case 2: {
        // A number, then what is none: the last number came first.
        const std::string first = Utf8Of(positionals_[0]).Bytes();
        if (IsNumber(positionals_[0]) && !IsNumber(positionals_[1])) {
          return UsageError{first + " " + Quoted(positionals_[1]) +
                            ": the address comes before the last number: give " + Quoted(positionals_[1]) + " " +
                            first};
        }
        NativeString address = positionals_[0];
        // Only ADDRESS loses its quotes; LAST is kept as typed.
        if (std::optional<UsageError> quoting = TakeOffSingleQuotes(address, request_.Notes)) return *quoting;
        request_.Address = address;
        request_.Last = positionals_[1];
        break;
      }
      default: return UsageError{"too many arguments, from " + Quoted(positionals_[2]) + " on: " + std::string(kForms)};
    }
    return request_;
  }

  // --find-last: ADDRESS, or the options that make it up, and no LAST.
  Command FinishFindingLast() {
    // Three or more positionals are reported first, quoting the third.
    if (positionals_.size() > 2) {
      return UsageError{"too many arguments, from " + Quoted(positionals_[2]) + " on: give --find-last ADDRESS"};
    }
    // The first positional not shaped as a number is taken as the address.
    const auto address = std::find_if(positionals_.begin(), positionals_.end(),
                                      [](const NativeString& argument) { return !IsNumber(argument); });
    // Two positionals always hold a LAST, and one that is a number can only be LAST; both are
    // refused.
    if (positionals_.size() == 2 || (positionals_.size() == 1 && address == positionals_.end())) {
      // The message quotes the address when one is present, and says ADDRESS otherwise.
      return UsageError{"--find-last: goes without LAST, which the server's answers give: give --find-last " +
                        (address == positionals_.end() ? std::string("ADDRESS") : Quoted(*address))};
    }
    // With no ADDRESS, --folder must give the server address.
    if (positionals_.empty() && !request_.Inputs.contains(PageInput::Folder)) {
      return UsageError{"--find-last: needs the address of one file of the series: give --find-last ADDRESS"};
    }
    if (!positionals_.empty()) {
      NativeString typed = positionals_[0];
      if (std::optional<UsageError> quoting = TakeOffSingleQuotes(typed, request_.Notes)) return *quoting;
      request_.Address = typed;
    }
    // The probe settings reach the request only here, so without --find-last they are never copied
    // (and Finish has refused any of them given).
    request_.FindLast = findLast_;
    return request_;
  }

  const std::vector<NativeString>& arguments_;
  std::size_t next_ = 0;
  RunRequest request_;
  std::vector<NativeString> positionals_;
  bool optionsEnded_ = false;
  // Empty until a range option is given; Finish tests it only with --glob.
  std::string rangeOption_;   // the last option given that makes up a range
  bool findsLast_ = false;    // --find-last
  FindLastRequest findLast_;  // how it asks, as the options given say
  // The last option given that says how a server is asked: as typed, and with its value's name.
  std::optional<std::pair<std::string, std::string>> probeOption_;
};

}  // namespace

// The same rows the parser reads, so help and completions cannot drift from what is parsed.
std::span<const OptionSpec> OptionTable() { return kOptions; }

// A fresh Parser for each call, so no state is carried from one parse to the next.
Command ParseArguments(const std::vector<NativeString>& arguments) { return Parser(arguments).Parse(); }

}  // namespace marbelo::cli
