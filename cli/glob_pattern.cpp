#include "glob_pattern.h"

#include <vector>

namespace marbelo::cli {
namespace {

// Each unit's own text, so that a place in the converted text leads back to
// the unit it came from; a character outside the code page becomes a
// character reference of several bytes, and none of them is special to a glob.
template <typename Char>
Text ConvertTracingUnits(std::basic_string_view<Char> pattern, std::vector<std::size_t>& unitOfByte) {
  if constexpr (sizeof(Char) == 1) {
    return LinkText(pattern);
  } else {
    Text text;
    for (std::size_t unit = 0; unit < pattern.size();) {
      const bool pair = pattern[unit] >= 0xD800 && pattern[unit] < 0xDC00 && unit + 1 < pattern.size();
      const std::size_t length = pair ? 2 : 1;
      const Text part = LinkText(pattern.substr(unit, length));
      text += part;
      unitOfByte.insert(unitOfByte.end(), part.size(), unit);
      unit += length;
    }
    return text;
  }
}

}  // namespace

UrlGlob ReadGlobPattern(NativeStringView pattern) {
  std::vector<std::size_t> unitOfByte;
  const Text text = ConvertTracingUnits(pattern, unitOfByte);
  try {
    return UrlGlob(text);
  } catch (const BadPattern& refusal) {
    if (unitOfByte.empty()) throw;
    const std::size_t byte = refusal.Position() - 1;
    throw BadPattern((byte < unitOfByte.size() ? unitOfByte[byte] : pattern.size()) + 1, refusal.What());
  }
}

}  // namespace marbelo::cli
