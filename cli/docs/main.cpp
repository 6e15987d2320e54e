// marbelo-page-docs: what the build makes of the option table besides the
// program itself, each to standard output:
//     marbelo-page-docs man DATE     the man page, dated DATE (the release's)
//     marbelo-page-docs bash|zsh|fish  that shell's completion script
//     marbelo-page-docs help posix|windows  --help as that system's program says it
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/docs/manual_page.h"
#include "cli/docs/shell_completions.h"
#include "cli/usage_text.h"
#include "resources/version.h"

namespace {

int Usage() {
  std::fputs("usage: marbelo-page-docs man DATE | bash | zsh | fish | help posix|windows\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace marbelo::cli;
  if (argc < 2) return Usage();
  const std::string_view what = argv[1];
  std::string text;
  if (what == "man" && argc == 3) {
    text = ManualPage(MARBELO_VERSION_TEXT, argv[2]);
  } else if (what == "bash" && argc == 2) {
    text = ShellCompletion(Shell::Bash);
  } else if (what == "zsh" && argc == 2) {
    text = ShellCompletion(Shell::Zsh);
  } else if (what == "fish" && argc == 2) {
    text = ShellCompletion(Shell::Fish);
  } else if (what == "help" && argc == 3 && std::string_view(argv[2]) == "posix") {
    text = UsageText(HelpSystem::Posix);
  } else if (what == "help" && argc == 3 && std::string_view(argv[2]) == "windows") {
    text = UsageText(HelpSystem::Windows);
  } else {
    return Usage();
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::perror("marbelo-page-docs: standard output");
    return 1;
  }
  return 0;
}
