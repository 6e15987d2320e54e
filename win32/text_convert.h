/*
 * Converts between the wide strings Windows uses and the program's UTF-16, UTF-8 and Windows-1251
 * text by reading wchar_t data as char16_t, which the size check allows, and passing it to the
 * core converters.
 */
#pragma once
#include <string>
#include <string_view>

#include "core/code_page.h"
#include "core/text.h"

namespace marbelo::win {

// The controls hold UTF-16; the window's texts are Windows-1251 (Cp1251Text).
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16");

inline std::u16string_view AsUtf16(std::wstring_view text) {
  // A view into the buffer of `text`, valid only while that string lives.
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

inline std::wstring AsWide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

inline Cp1251Text ToCp1251(std::wstring_view text, Unmappable policy = Unmappable::Question) {
  return Cp1251Text(Utf16ToCp1251(AsUtf16(text), policy));
}

inline std::wstring FromCp1251(const Cp1251Text& text) { return AsWide(Cp1251ToUtf16(text.Bytes())); }

inline std::wstring FromUtf8(std::string_view text) { return AsWide(Utf8ToUtf16(text)); }

}  // namespace marbelo::win
