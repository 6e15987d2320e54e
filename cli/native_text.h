#pragma once
#include <string>
#include <string_view>

#include "core/page_file/native_path.h"
#include "core/text.h"

namespace marbelo::cli {

// One command-line argument as the system hands it over: bytes natively,
// UTF-16 on Windows. A path is made from it without any conversion.
using NativeString = NativePath;
using NativeChar = NativeString::value_type;
using NativeStringView = std::basic_string_view<NativeChar>;

// The argument as UTF-8, the text of the command line's links and of the
// messages that quote it as it was typed: the bytes as given natively (where
// arguments are UTF-8), the wide text converted on Windows.
Utf8Text Utf8Of(NativeStringView text);

// The number of characters the argument has, as a user counts them.
std::size_t CharacterCount(NativeStringView text);

}  // namespace marbelo::cli
