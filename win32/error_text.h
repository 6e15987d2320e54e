#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace marbelo::win {

// The system's own description of an error code, as UTF-8.
std::string SystemErrorText(DWORD code);

// Throws marbelo::Error naming the failed call and the system's description.
[[noreturn]] void ThrowLastError(std::string_view what);

}  // namespace marbelo::win
