#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/page/page_request.h"
#include "native_text.h"

namespace marbelo::cli {

// What one run of marbelo-page is to write, as the command line gives it.
struct RunRequest {
  std::optional<NativeString> Address;  // a copied address of one file of the series
  NativeString Last;
  // The page's inputs the options give (--folder, --first, --ext, --zeros),
  // each overriding its part of Address.
  std::map<PageInput, NativeString> Inputs;
  // --width, the least number of digits as a number; of --width and
  // --zeros, the one given later wins.
  std::optional<NativeString> Width;
  std::optional<NativeString> Glob;  // a pattern of addresses instead of a range

  std::optional<NativeString> Output;  // nothing: standard output
  bool List = false;
  bool Crlf = false;
  bool Quiet = false;  // no progress bar and no notes: only the failures are said

  friend bool operator==(const RunRequest&, const RunRequest&) = default;
};

struct ShowHelp {
  friend bool operator==(ShowHelp, ShowHelp) = default;
};
struct ShowVersion {
  friend bool operator==(ShowVersion, ShowVersion) = default;
};
struct UsageError {
  std::string Problem;  // UTF-8

  friend bool operator==(const UsageError&, const UsageError&) = default;
};

using Command = std::variant<RunRequest, ShowHelp, ShowVersion, UsageError>;

// The arguments after the program's name. Options may come anywhere; "--"
// ends them. An argument such as "-5" or "-$10" is a number, not an option.
// --help and --version act as soon as they are met. --glob takes the place
// of ADDRESS and LAST and of the options that make up a range.
Command ParseArguments(const std::vector<NativeString>& arguments);

// The text of --help, its options from the option table.
std::string UsageText();

}  // namespace marbelo::cli
