#pragma once
#include "core/address/url_glob.h"
#include "native_text.h"

namespace marbelo::cli {

// The --glob pattern, as UTF-8, read as a glob. A refusal names the position
// in the pattern's characters, as the user counts them. Throws BadPattern.
UrlGlob ReadGlobPattern(NativeStringView pattern);

}  // namespace marbelo::cli
