#include "native_text.h"

#include "core/code_page.h"

namespace marbelo::cli {
namespace {

// Templates, so that only the branch of the platform's character type is
// compiled.
template <typename Char>
Text ToCp1251(std::basic_string_view<Char> text, Unmappable policy) {
  if constexpr (sizeof(Char) == 1) {
    return Text(text);
  } else {
    static_assert(sizeof(Char) == sizeof(char16_t), "Windows wide characters are UTF-16 units");
    return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()), policy);
  }
}

template <typename Char>
std::string ToMessage(std::basic_string_view<Char> text) {
  if constexpr (sizeof(Char) == 1) {
    return std::string(text);
  } else {
    // The path type knows the way from UTF-16 to UTF-8.
    const std::u8string utf8 = std::filesystem::path(std::basic_string<Char>(text)).u8string();
    return std::string(utf8.begin(), utf8.end());
  }
}

}  // namespace

Text LinkText(NativeStringView text) { return ToCp1251(text, Unmappable::HtmlReference); }

Text NumberText(NativeStringView text) { return ToCp1251(text, Unmappable::Question); }

std::string MessageText(NativeStringView text) { return ToMessage(text); }

NativeString FromAscii(std::string_view text) { return NativeString(text.begin(), text.end()); }

}  // namespace marbelo::cli
