#pragma once
// A save's temporary file as the tests recognize it, written here once and
// apart from the program's rule: ".marbelo-", eight hex digits, ".tmp".
#include <cstddef>
#include <string>
#include <string_view>

namespace marbelo::test {

inline constexpr std::size_t kTemporaryNameLength = 21;

template <typename Char>
bool IsTemporaryName(std::basic_string_view<Char> name) {
  constexpr std::string_view start = ".marbelo-", end = ".tmp";
  if (name.size() != kTemporaryNameLength) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const Char c = name[i];
    const bool fits = i < start.size()                ? c == static_cast<Char>(start[i])
                      : i >= name.size() - end.size() ? c == static_cast<Char>(end[i - (name.size() - end.size())])
                                                      : (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!fits) return false;
  }
  return true;
}
inline bool IsTemporaryName(std::string_view name) { return IsTemporaryName<char>(name); }
inline bool IsTemporaryName(std::wstring_view name) { return IsTemporaryName<wchar_t>(name); }

// `text` with each temporary file's name in it as `shown`, so that a test
// can write down what names one.
inline std::string WithTemporariesAs(std::string text, std::string_view shown) {
  for (std::size_t at = 0; (at = text.find(".marbelo-", at)) != std::string::npos;) {
    if (IsTemporaryName(std::string_view(text).substr(at, kTemporaryNameLength))) {
      text.replace(at, kTemporaryNameLength, shown);
      at += shown.size();
    } else {
      ++at;
    }
  }
  return text;
}

}  // namespace marbelo::test
