#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "core/text.h"

namespace marbelo::cli {

// One command-line argument as the system hands it over: bytes natively,
// UTF-16 on Windows. A path is made from it without any conversion.
using NativeString = std::filesystem::path::string_type;
using NativeChar = NativeString::value_type;
using NativeStringView = std::basic_string_view<NativeChar>;

// Folder, extension and address texts. On Windows a character outside
// Windows-1251 becomes a character reference, as in the window's page
// command, so a link still names it; natively the bytes stay as given.
Text LinkText(NativeStringView text);

// Number and zeros texts: on Windows such a character becomes "?".
Text NumberText(NativeStringView text);

// The argument for a message (UTF-8 on Windows, the bytes natively).
std::string MessageText(NativeStringView text);

// Option names and defaults are ASCII.
NativeString FromAscii(std::string_view text);

}  // namespace marbelo::cli
