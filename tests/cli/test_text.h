#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/native_text.h"
#include "core/code_page.h"
#include "core/text.h"

namespace marbelo::test {

// A command-line argument written as UTF-8: the same bytes natively, the
// UTF-16 form on Windows.
inline cli::NativeString Native(std::string_view utf8) {
#ifdef _WIN32
  const std::u16string wide = Utf8ToUtf16(utf8);
  return cli::NativeString(wide.begin(), wide.end());
#else
  return cli::NativeString(utf8);
#endif
}

inline std::vector<cli::NativeString> NativeArguments(const std::vector<std::string>& utf8) {
  std::vector<cli::NativeString> arguments;
  for (const std::string& argument : utf8) arguments.push_back(Native(argument));
  return arguments;
}

// What the window's page command makes of a field holding this text: on
// Windows the code page (character references or "?" for what it lacks),
// natively the argument's own bytes.
inline Text WindowText(std::string_view utf8, [[maybe_unused]] Unmappable policy) {
#ifdef _WIN32
  return Utf16ToCp1251(Utf8ToUtf16(utf8), policy);
#else
  return Text(utf8);
#endif
}

}  // namespace marbelo::test
