#pragma once
#include "core/url_glob.h"
#include "native_text.h"

namespace marbelo::cli {

// The --glob pattern in the program's code page, as the folder and extension
// texts are made (LinkText), read as a glob. A refusal names the position in
// the argument's own characters: bytes natively, UTF-16 units on Windows.
// Throws BadPattern.
UrlGlob ReadGlobPattern(NativeStringView pattern);

}  // namespace marbelo::cli
