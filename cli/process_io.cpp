#include "process_io.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "core/errors.h"
#include "core/page_file/file_steps.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "core/code_page.h"
#include "win32/error_text.h"
#else
#include <cerrno>
#include <csignal>

#include <unistd.h>
#endif

namespace marbelo::cli {
namespace {

// What a run whose standard output was closed (`>&-`) says.
constexpr const char* kClosed = "standard output is closed";

#ifdef _WIN32
// A console, not just any character device: NUL is one as well.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

struct LocalFreer {
  void operator()(wchar_t** block) const noexcept { ::LocalFree(block); }
};
#endif

}  // namespace

ProcessStreams::ProcessStreams() {
#ifdef _WIN32
  outIsTerminal_ = IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
  errIsTerminal_ = IsConsole(::GetStdHandle(STD_ERROR_HANDLE));
  // A message ends in LF, as standard output's lines and as on every other
  // system, not in the CR LF the C library's text mode would make of it.
  ::_setmode(::_fileno(stderr), _O_BINARY);
#else
  // A closed pipe is then a write that fails with EPIPE, which ends the run
  // quietly, the same way on every system, instead of a signal.
  std::signal(SIGPIPE, SIG_IGN);
  outIsTerminal_ = ::isatty(STDOUT_FILENO) == 1;
  errIsTerminal_ = ::isatty(STDERR_FILENO) == 1;
#endif
}

void ProcessStreams::WriteOut(std::string_view bytes) {
#ifdef _WIN32
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) throw Error(kClosed);
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMostBytesAWrite));
    DWORD written = 0;
    if (!::WriteFile(out, bytes.data(), chunk, &written, nullptr)) {
      const std::error_code failure = win::LastSystemError();
      if (IsClosedByItsReader(failure)) throw OutputClosed();
      if (failure.value() == ERROR_INVALID_HANDLE) throw Error(kClosed);
      throw EWriteError(failure);
    }
    if (written == 0) throw EWriteError(win::SystemError(ERROR_DISK_FULL));
    bytes.remove_prefix(written);
  }
#else
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), std::min(bytes.size(), kMostBytesAWrite));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      const std::error_code failure(errno, std::generic_category());
      if (IsClosedByItsReader(failure)) throw OutputClosed();
      if (failure == std::errc::bad_file_descriptor) throw Error(kClosed);
      throw EWriteError(failure);
    }
    // Nothing written and no error: a full disk by another name.
    if (written == 0) throw EWriteError(std::make_error_code(std::errc::no_space_on_device));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
#endif
}

void ProcessStreams::WriteErr(std::string_view text) {
#ifdef _WIN32
  // A console shows UTF-16 whatever its code page; a file or pipe gets UTF-8.
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(handle)) {
    const std::u16string wide = Utf8ToUtf16(text);
    DWORD done = 0;
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
    return;
  }
#endif
  // Standard error is the last place to report to: a failure here is not
  // reported anywhere.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::vector<NativeString> CommandLineArguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef _WIN32
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> list(::CommandLineToArgvW(::GetCommandLineW(), &count));
  if (!list) throw Error("cannot read the command line (system error " + std::to_string(::GetLastError()) + ")");
  return std::vector<NativeString>(list.get() + (count > 0 ? 1 : 0), list.get() + count);
#else
  return std::vector<NativeString>(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
}

}  // namespace marbelo::cli
