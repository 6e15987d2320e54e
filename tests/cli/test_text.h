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

}  // namespace marbelo::test
