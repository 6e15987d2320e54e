/*
 * Turns Windows error codes into UTF-8 text through FormatMessageW and ties them into
 * std::error_code through one category object. SystemErrorText and ModuleErrorText share
 * FormattedText and differ only in the message source. The category's message() and ThrowLastError
 * both build their text from SystemErrorText. default_error_condition folds groups of codes onto
 * std::errc conditions so that callers can compare against portable values.
 */
#include "error_text.h"

#include "core/code_page.h"
#include "core/errors.h"
#include "handles.h"
#include "text_convert.h"

namespace marbelo::win {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

class SystemErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override { return SystemErrorText(static_cast<DWORD>(code)); }

  std::error_condition default_error_condition(int code) const noexcept override {
    switch (static_cast<DWORD>(code)) {
      case ERROR_FILE_EXISTS:
      case ERROR_ALREADY_EXISTS: return std::errc::file_exists;
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND: return std::errc::no_such_file_or_directory;
      case ERROR_ACCESS_DENIED: return std::errc::permission_denied;
      case ERROR_WRITE_PROTECT: return std::errc::read_only_file_system;
      // A quota used up is a full disk to the page: no reason to write over the old one.
      case ERROR_DISK_FULL:
      case ERROR_HANDLE_DISK_FULL:
      case kDiskQuotaExceeded: return std::errc::no_space_on_device;
      // The process's own quota of the system's memory.
      case ERROR_NOT_ENOUGH_QUOTA: return std::errc::not_enough_memory;
      case ERROR_NOT_SUPPORTED:
      case ERROR_CALL_NOT_IMPLEMENTED: return std::errc::operation_not_supported;
      case ERROR_TOO_MANY_LINKS: return std::errc::too_many_links;
      case ERROR_DIRECTORY: return std::errc::not_a_directory;
      case ERROR_CANT_RESOLVE_FILENAME: return std::errc::too_many_symbolic_link_levels;
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION: return std::errc::device_or_resource_busy;
      case ERROR_FILENAME_EXCED_RANGE: return std::errc::filename_too_long;
      // ERROR_PIPE_NOT_CONNECTED: how Wine reports a host system's pipe closed by its reader.
      case ERROR_NO_DATA:
      case ERROR_BROKEN_PIPE:
      case ERROR_PIPE_NOT_CONNECTED: return std::errc::broken_pipe;
      // An unmapped code stays a condition of this same category, so it compares equal only to the
      // same Windows code.
      default: return {code, *this};
    }
  }
};

}  // namespace

namespace {

std::optional<std::string> FormattedText(DWORD source, HMODULE module, DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence the
  // cast of &buffer; IGNORE_INSERTS keeps placeholders from reading the arguments that are not
  // passed.
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS, module,
                                        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Ownership is taken before any check, so the allocated text is freed on every return path.
  const UniqueLocalMemory held(buffer);
  if (length == 0 || !buffer) return std::nullopt;
  return Utf16ToUtf8(AsUtf16(std::wstring_view(buffer, length)));
}

}  // namespace

std::string SystemErrorText(DWORD code) {
  // Where FormatMessageW has no text for a code N, the fallback still names it: "System error N".
  return FormattedText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code).value_or("System error " + std::to_string(code));
}

std::optional<std::string> ModuleErrorText(HMODULE module, DWORD code) {
  return FormattedText(FORMAT_MESSAGE_FROM_HMODULE, module, code);
}

const std::error_category& SystemErrors() noexcept {
  static const SystemErrorCategory category;
  return category;
}

void ThrowLastError(std::string_view what) {
  // Read before any other call so that nothing later can replace the thread's last error.
  const DWORD code = ::GetLastError();
  throw Error(std::string(what) + " failed: " + SystemErrorText(code));
}

}  // namespace marbelo::win
