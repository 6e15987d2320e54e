/*
 * Builds the --help text from constant tables of usage forms, examples and exit statuses, and from
 * the option table. The program name and example commands follow the chosen system. UsageText
 * joins the usage lines, a description, the options padded to one column, the help examples
 * indented under their descriptions, and the exit statuses wrapped at 79 columns. The same tables
 * are also returned as spans, and each call rebuilds the text.
 */
#include "usage_text.h"

#include <algorithm>
#include <string>

#include "arguments.h"
#include "core/unreachable.h"
#include "run.h"

namespace marbelo::cli {
namespace {

// Entries with InHelp false are left out of UsageText and reach readers only through Examples(). A
// command with "\n" becomes several indented lines.
constexpr Example kExamples[] = {
    {.Does = "pics.htm, its links 017.jpg to 095.jpg",
     .Posix = "marbelo-page -o pics https://example.com/pics/017.jpg 95",
     .Windows = "marbelo-page.exe -o pics https://example.com/pics/017.jpg 95",
     .InHelp = true},
    {.Does = "the addresses of IMG_0017.jpg to IMG_0095.jpg, each fetched",
     .Posix = "marbelo-page --list https://example.com/p/IMG_0017.jpg 95 | wget -i -",
     // The list in a file that for /f reads; a batch file writes %%u.
     .Windows = "marbelo-page.exe --list -o urls.txt https://example.com/p/IMG_0017.jpg 95\n"
                "for /f %u in (urls.txt) do curl.exe -O \"%u\"",
     .InHelp = true},
    {.Does = "shots.htm without an address: links 00.png to 20.png",
     .Posix = "marbelo-page -o shots --folder http://h/s/ --width 2 --ext .png 20",
     .Windows = "marbelo-page.exe -o shots --folder http://h/s/ --width 2 --ext .png 20",
     .InHelp = true},
    {.Does = "pics.htm, from 017.jpg to the last number the server has",
     .Posix = "marbelo-page -o pics --find-last https://example.com/pics/017.jpg",
     .Windows = "marbelo-page.exe -o pics --find-last https://example.com/pics/017.jpg",
     .InHelp = true},
    {.Does = "comic.htm, 480 links: 12 chapters of 40 pages",
     .Posix = "marbelo-page -o comic --glob 'https://example.com/[1-12]/[001-040].jpg'",
     .Windows = "marbelo-page.exe -o comic --glob \"https://example.com/[1-12]/[001-040].jpg\"",
     .InHelp = true},
    {.Does = "every fifth picture of two cameras, fetched",
     .Posix = "marbelo-page --list --glob 'https://example.com/cam/[0-1000:5]{a,b}.png' | wget -i -",
     .Windows = ""},
    {.Does = "the first three of two billion addresses, at once",
     .Posix = "marbelo-page --list --folder http://example.com/pics/ --ext .jpg 2147483647 | head -n 3",
     .Windows = ""},
};

// The separator in UsageText depends on kDone coming first: it alone gets a plain space, every
// later entry a comma.
constexpr ExitStatus kExitStatuses[] = {
    {kDone, "done"},
    {kFailure, "a failure"},
    {kWrongUsage, "wrong usage or a bad pattern"},
    {kOutputClosed, "standard output closed by its reader"},
};

constexpr std::string_view kForms[] = {"[OPTION]... ADDRESS LAST", "[OPTION]... LAST",
                                       "[OPTION]... --find-last ADDRESS", "[OPTION]... --glob PATTERN"};

// The options' lines: the names and the value in a column, the help after them.
std::string OptionLines() {
  // The prefix is always six columns, so long names line up with or without a short form. For
  // example, Short 'o' and Name "out" give "  -o, --out".
  const auto names = [](const OptionSpec& option) {
    std::string text = option.Short != 0 ? std::string("  -") + option.Short + ", " : std::string(6, ' ');
    text.append("--").append(option.Name);
    if (!option.Value.empty()) text.append(" ").append(option.Value);
    return text;
  };
  std::size_t column = 0;
  // The longest name plus two sets the help column, so every name has at least two spaces before
  // its help; names are built again in the second pass.
  for (const OptionSpec& option : OptionTable()) column = std::max(column, names(option).size() + 2);
  std::string lines;
  for (const OptionSpec& option : OptionTable()) {
    std::string line = names(option);
    // This only pads, because the column is always longer than every name.
    line.resize(column, ' ');
    lines += line + std::string(option.Help) + (option.Repeatable ? " (repeatable)" : "") + "\n";
  }
  return lines;
}

// The words of `text` in lines of at most `width` columns.
std::string Wrapped(std::string_view text, std::size_t width) {
  std::string lines, line;
  // Skipping end+1 drops the space after the word; the min keeps the last word from overrunning.
  // Repeated spaces give empty words, and each adds a space.
  for (std::size_t end; !text.empty(); text.remove_prefix(std::min(end + 1, text.size()))) {
    end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // A line's first word is never moved, so a word wider than `width` stays whole on a line of
    // its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  // The last line always gets its newline, even when it is empty: empty text yields "\n".
  return lines + line + "\n";
}

std::string Indented(std::string_view lines, std::string_view indent) {
  std::string text;
  // A final "\n" adds no extra indented line, and empty input yields an empty string.
  for (std::size_t end; !lines.empty(); lines.remove_prefix(std::min(end + 1, lines.size()))) {
    end = std::min(lines.find('\n'), lines.size());
    text += std::string(indent) + std::string(lines.substr(0, end)) + "\n";
  }
  return text;
}

}  // namespace

std::string_view ProgramAsTyped(HelpSystem system) {
  switch (system) {
    case HelpSystem::Posix: return "marbelo-page";
    case HelpSystem::Windows: return "marbelo-page.exe";
  }
  // Reached only for a value cast outside the enum.
  NotAValueOfItsEnum();
}

std::span<const Example> Examples() { return kExamples; }
std::span<const ExitStatus> ExitStatuses() { return kExitStatuses; }
std::span<const std::string_view> UsageForms() { return kForms; }

std::string UsageText(HelpSystem system) {
  const std::string program(ProgramAsTyped(system));
  std::string text;
  for (std::size_t i = 0; i < std::size(kForms); ++i) {
    // "Usage: " and "  or:  " are both seven columns wide, so the forms line up.
    text += (i == 0 ? "Usage: " : "  or:  ") + program + " " + std::string(kForms[i]) + "\n";
  }
  text +=
      "Writes a web page of numbered links: one for each number from the one in\n"
      "ADDRESS, the address of one file of a series as a browser copies it, up to\n"
      "LAST, or to the last one its server has; or one for each address of PATTERN.\n\nOptions:\n" +
      OptionLines() + "\nExamples:\n";
  for (const Example& example : kExamples) {
    if (!example.InHelp) continue;
    text += "  " + std::string(example.Does) + ":\n" +
            Indented(system == HelpSystem::Windows ? example.Windows : example.Posix, "    ");
  }
  std::string statuses = "Exit status:";
  for (const ExitStatus& status : kExitStatuses) {
    // With the current table this builds "Exit status: 0 done, 1 a failure, 2 …", which is then
    // wrapped to stay under 80 columns.
    statuses.append(status.Code == kDone ? " " : ", ")
        .append(std::to_string(status.Code))
        .append(" ")
        .append(status.Means);
  }
  text.append("\n").append(Wrapped(statuses + ".", 79));
  // There is no default case, so any other value would add no closing line.
  switch (system) {
    case HelpSystem::Posix: text += "The rules in full: man marbelo-page.\n"; break;
    case HelpSystem::Windows:
      text +=
          "Quote with double quotes in cmd.exe; an ADDRESS or PATTERN in single\n"
          "quotes, which cmd.exe passes on, loses them. The rules in full: README.txt.\n";
      break;
  }
  return text;
}

}  // namespace marbelo::cli
