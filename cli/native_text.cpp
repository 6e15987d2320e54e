#include "native_text.h"

#include "core/code_page.h"

namespace marbelo::cli {
namespace {

// A template, so that only the branch of the platform's character type is compiled.
template <typename Char>
std::string ToUtf8(std::basic_string_view<Char> text) {
  if constexpr (sizeof(Char) == 1) {
    return std::string(text);
  } else {
    static_assert(sizeof(Char) == sizeof(char16_t), "Windows wide characters are UTF-16 units");
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
  }
}

}  // namespace

std::string Utf8Text(NativeStringView text) { return ToUtf8(text); }

std::size_t CharacterCount(NativeStringView text) { return Utf8Length(Utf8Text(text)); }

NativeString FromAscii(std::string_view text) { return NativeString(text.begin(), text.end()); }

}  // namespace marbelo::cli
