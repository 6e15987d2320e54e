#include "native_text.h"

#include "core/code_page.h"

namespace marbelo::cli {

// An argument is in the system's own characters, as a path is: one conversion serves both.
Utf8Text Utf8Of(NativeStringView text) { return Utf8Text(PathToUtf8(NativeString(text))); }

std::size_t CharacterCount(NativeStringView text) { return Utf8Length(Utf8Of(text).Bytes()); }

}  // namespace marbelo::cli
