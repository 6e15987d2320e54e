#pragma once
#include <span>
#include <string>
#include <string_view>

namespace marbelo::cli {

// Whose shell the words are for: a POSIX shell's on Linux, cmd.exe's and
// PowerShell's on Windows (double quotes, NUL, curl.exe, Windows paths).
enum class HelpSystem { Posix, Windows };

#ifdef _WIN32
inline constexpr HelpSystem kThisSystem = HelpSystem::Windows;
#else
inline constexpr HelpSystem kThisSystem = HelpSystem::Posix;
#endif

// The program as each system's user types it.
std::string_view ProgramAsTyped(HelpSystem system);

// One example of a run: what it does, and the command as each system's
// shell takes it (lines of their own where it takes several).
struct Example {
  std::string_view Does;
  std::string_view Posix;
  std::string_view Windows;
  bool InHelp = false;  // else only in the man page and the users' notes
};
std::span<const Example> Examples();

// The exit statuses, as the help and the man page list them.
struct ExitStatus {
  int Code = 0;
  std::string_view Means;
};
std::span<const ExitStatus> ExitStatuses();

// The usage lines, as "Usage: marbelo-page [OPTION]... ADDRESS LAST".
std::span<const std::string_view> UsageForms();

// The text of --help for `system`: the usage, the options from the option
// table, an example of each form; every line under 80 columns.
std::string UsageText(HelpSystem system);

}  // namespace marbelo::cli
