#include "glob_pattern.h"

#include <algorithm>

#include "core/code_page.h"

namespace marbelo::cli {

UrlGlob ReadGlobPattern(NativeStringView pattern) {
  const std::string text = Utf8Of(pattern).Bytes();
  try {
    return UrlGlob(text);
  } catch (const BadPattern& refusal) {
    // The parser counts bytes; the characters before the byte it names, and that one.
    const std::size_t byte = std::min(refusal.Position() - 1, text.size());
    throw BadPattern(Utf8Length(std::string_view(text).substr(0, byte)) + 1, refusal.What());
  }
}

}  // namespace marbelo::cli
