/*
 * Writes a completion script for bash, zsh or fish from the option table, and ShellCompletion
 * picks the generator. Each generator walks OptionTable once. An option's ValueKind decides what
 * is offered after it: file names for File, nothing for the other kinds. Text placed into a script
 * goes through its shell's quoting: SingleQuotedSh for bash and for zsh specs, SingleQuotedFish
 * for fish descriptions, and ZshDescription for the fields of _arguments.
 */
#include "shell_completions.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "core/unreachable.h"

namespace marbelo::cli {
namespace {

constexpr std::string_view kMadeBy = "made from marbelo-page's option table by marbelo-page-docs";

// Texts one after the other (GCC 12 takes "literal" + std::string&& for an overlapping copy).
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

std::string LongName(const OptionSpec& option) { return Cat({"--", option.Name}); }
// Makes a one-character view of Short; callers use it only when Short is not 0.
std::string ShortName(const OptionSpec& option) { return Cat({"-", std::string_view(&option.Short, 1)}); }

// A text inside '...' of a POSIX shell or of fish.
std::string SingleQuotedSh(std::string_view text) {
  std::string out = "'";
  // POSIX single quotes cannot hold a quote, so each one closes the quotes, adds an escaped quote
  // and reopens them: it's becomes 'it'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
std::string SingleQuotedFish(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// An option's help inside zsh's _arguments brackets, where [ ] : and \ are its own.
std::string ZshDescription(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Example: "[a:b]" becomes "\[a\:b\]".
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// What zsh offers for a value of each kind.
std::string_view ZshAction(ValueKind kind) {
  switch (kind) {
    case ValueKind::File: return "_files";
    case ValueKind::Url: return "_urls";
    case ValueKind::None:
    case ValueKind::Text:
    case ValueKind::Number:
    case ValueKind::Pattern: return " ";  // a message alone: nothing to offer
  }
  NotAValueOfItsEnum();
}

std::string Bash() {
  // `files` and `others` become case patterns of option spellings joined by "|". `words` holds
  // every spelling, separated by spaces, for compgen.
  std::string files, others, words;
  for (const OptionSpec& option : OptionTable()) {
    std::string names = LongName(option);
    if (option.Short != 0) names = ShortName(option) + "|" + names;
    switch (option.Kind) {
      case ValueKind::None: break;
      case ValueKind::File: files += (files.empty() ? "" : "|") + names; break;
      case ValueKind::Text:
      case ValueKind::Number:
      case ValueKind::Url:
      case ValueKind::Pattern: others += (others.empty() ? "" : "|") + names; break;
    }
    words += Cat({words.empty() ? "" : " ", LongName(option)});
    if (option.Short != 0) words += Cat({" ", ShortName(option)});
  }
  std::string script = "# bash completion for marbelo-page, " + std::string(kMadeBy) + ".\n";
  // _init_completion comes from bash-completion. With -s it splits --output=FILE, so prev holds
  // the option and split is true.
  script += "_marbelo_page()\n{\n    local cur prev words cword split\n    _init_completion -s || return\n\n";
  script += "    case $prev in\n";
  if (!files.empty()) script += "        " + files + ")\n            _filedir\n            return\n            ;;\n";
  if (!others.empty()) script += "        " + others + ")\n            return\n            ;;\n";
  // In the split case the current word is a value whose option had no case above, so nothing is
  // offered.
  script += "    esac\n    $split && return\n\n";
  // Option names are offered only for a word that starts with "-"; operands get nothing.
  script += "    if [[ $cur == -* ]]; then\n";
  script += "        COMPREPLY=($(compgen -W " + SingleQuotedSh(words) + " -- \"$cur\"))\n        return\n    fi\n";
  script += "} &&\n    complete -F _marbelo_page marbelo-page\n";
  return script;
}

std::string Zsh() {
  std::string script = "#compdef marbelo-page\n# zsh completion for marbelo-page, " + std::string(kMadeBy) + ".\n";
  // -s lets single-letter options bundle, and -S makes "--" end the options.
  script += "_arguments -s -S \\\n";
  for (const OptionSpec& option : OptionTable()) {
    const bool ends = option.Id == Option::Help || option.Id == Option::Version;
    // Given once each, but those that end the run, which go with nothing else.
    std::string exclusions = ends ? "(- *)" : "";
    // Once given, an option that may not repeat excludes both of its spellings. An option without
    // a short form gets no exclusion list.
    if (!ends && !option.Repeatable && option.Short != 0)
      exclusions = Cat({"(", ShortName(option), " ", LongName(option), ")"});
    const std::string repeat = option.Repeatable ? "*" : "";
    const std::string description = Cat({"[", ZshDescription(option.Help), "]"});
    std::string value;
    if (option.Kind != ValueKind::None) value = Cat({":", ZshDescription(option.Value), ":", ZshAction(option.Kind)});
    // -oFILE or -o FILE; --output=FILE or --output FILE.
    const std::string shortSpec = option.Short == 0 ? "" : ShortName(option) + (value.empty() ? "" : "+");
    const std::string longSpec = LongName(option) + (value.empty() ? "" : "=");
    if (shortSpec.empty()) {
      script += "  " + SingleQuotedSh(exclusions + repeat + longSpec + description + value) + " \\\n";
    } else {
      // The braces expand into one spec per spelling, and both share the exclusion list, the
      // description and the value.
      script += "  " + SingleQuotedSh(exclusions) + "{" + SingleQuotedSh(repeat + shortSpec) + "," +
                SingleQuotedSh(repeat + longSpec) + "}" + SingleQuotedSh(description + value) + " \\\n";
    }
  }
  // Nothing to offer for ADDRESS and LAST, and no message that would keep an option from being inserted.
  script += "  '*:address or last number:_nothing'\n";
  return script;
}

std::string Fish() {
  std::string script = "# fish completion for marbelo-page, " + std::string(kMadeBy) + ".\n";
  // The addresses and numbers are no files.
  script += "complete -c marbelo-page -f\n";
  for (const OptionSpec& option : OptionTable()) {
    std::string line = "complete -c marbelo-page";
    if (option.Short != 0) line += " -s " + std::string(1, option.Short);
    line += " -l " + std::string(option.Name);
    switch (option.Kind) {
      case ValueKind::None: break;
      // -r makes the option require a value, and -F brings file names back for that value.
      case ValueKind::File: line += " -r -F"; break;
      case ValueKind::Text:
      case ValueKind::Number:
      case ValueKind::Url:
      // -x means -r plus -f: a value is required and no files are offered.
      case ValueKind::Pattern: line += " -x"; break;
    }
    script += line + " -d " + SingleQuotedFish(option.Help) + "\n";
  }
  return script;
}

}  // namespace

std::string ShellCompletion(Shell shell) {
  switch (shell) {
    case Shell::Bash: return Bash();
    case Shell::Zsh: return Zsh();
    case Shell::Fish: return Fish();
  }
  NotAValueOfItsEnum();
}

}  // namespace marbelo::cli
