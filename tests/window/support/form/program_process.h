#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/poll.h"

namespace marbelo::test {

// The real program, started as a second process; ended by force if a test
// leaves it running.
class ProgramProcess {
 public:
  // `showCommand`, when given, is the start request for the first show (STARTUPINFO's wShowWindow).
  explicit ProgramProcess(int showCommand = -1) {
    std::wstring exe = std::filesystem::path(MARBELO_EXE).make_preferred().wstring();
    if (exe.size() > 1 && exe[0] == L'\\') exe = L"Z:" + exe;  // a Linux path, seen from Wine
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (showCommand >= 0) {
      startup.dwFlags = STARTF_USESHOWWINDOW;
      startup.wShowWindow = static_cast<WORD>(showCommand);
    }
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_)) {
      ADD_FAILURE() << "cannot start " << MARBELO_EXE << ": error " << ::GetLastError();
    }
  }
  ~ProgramProcess() {
    if (info_.hProcess) {
      if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info_.hProcess, 99);
      ::CloseHandle(info_.hProcess);
      ::CloseHandle(info_.hThread);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // The program's main window once it is visible, or null after 20 s.
  HWND WaitForWindow() {
    Found found{info_.dwProcessId, nullptr};
    const bool shown = PollUntil(
        [&] {
          found.window = nullptr;
          ::EnumWindows(FindForm, reinterpret_cast<LPARAM>(&found));
          return found.window && ::IsWindowVisible(found.window);
        },
        std::chrono::seconds(20));
    return shown ? found.window : nullptr;
  }
  // The exit code, or 0xFFFFFFFF if the process is still running after 20 s.
  DWORD WaitForExit() {
    if (::WaitForSingleObject(info_.hProcess, 20000) != WAIT_OBJECT_0) return 0xFFFFFFFF;
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }

 private:
  struct Found {
    DWORD process;
    HWND window;
  };
  static BOOL CALLBACK FindForm(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    if (process == found->process && std::wstring(className) == L"TForm1") {
      found->window = window;
      return FALSE;
    }
    return TRUE;
  }
  PROCESS_INFORMATION info_{};
};

}  // namespace marbelo::test
