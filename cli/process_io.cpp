#include "process_io.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/errors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include "core/code_page.h"
#else
#include <unistd.h>
#endif

namespace marbelo::cli {
namespace {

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
  _setmode(_fileno(stdout), _O_BINARY);
  errIsTerminal_ = IsConsole(::GetStdHandle(STD_ERROR_HANDLE));
#else
  errIsTerminal_ = ::isatty(STDERR_FILENO) == 1;
#endif
}

void ProcessStreams::WriteOut(std::string_view bytes) {
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  if (std::fflush(stdout) != 0 || !written) throw EWriteError();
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
