#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace marbelo::win {

// The system's own description of an error code, as UTF-8.
std::string SystemErrorText(DWORD code);

// The description of an error code in a module's message table (a
// library's own errors), as UTF-8; none where the module has no such text.
std::optional<std::string> ModuleErrorText(HMODULE module, DWORD code);

// The system's error codes as std::error_code: message() is the system's
// description, and the codes a caller reasons about compare equal to their
// std::errc conditions (ERROR_ACCESS_DENIED to permission_denied, ...).
const std::error_category& SystemErrors() noexcept;
inline std::error_code SystemError(DWORD code) { return {static_cast<int>(code), SystemErrors()}; }
inline std::error_code LastSystemError() { return SystemError(::GetLastError()); }

// Throws marbelo::Error naming the failed call and the system's description.
[[noreturn]] void ThrowLastError(std::string_view what);

}  // namespace marbelo::win
