#pragma once
#include <string>

namespace marbelo::cli {

enum class Shell { Bash, Zsh, Fish };

// The shell's completion script for marbelo-page, made from the option
// table: every option, and a value as its kind has one (file names for a
// FILE; nothing made up for a text or a number).
std::string ShellCompletion(Shell shell);

}  // namespace marbelo::cli
