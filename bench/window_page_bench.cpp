// Times the window's own page of ten million links with 8 digits, as a user
// makes it: the form in this process, its fields filled, "[ Создать ]"'s
// command run, the save dialog answered with PATH by a second thread and
// the success box confirmed. What is timed is the window's part, from the
// save dialog's going to the success box's coming (both seen on the form's
// own thread); the first build of the run, and a build after it. Prints
//
//   window-page-bench: first_s=S later_s=S floor_s=S peak_mib=M
//
// floor_s is the least a program does for such a page held whole, timed the
// same way in the same process: fresh memory of the page's size filled,
// and written to a new file with one call.
//
//   window_page_bench PATH
#include <windows.h>

#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "win32/com_ptr.h"
#include "window/application.h"
#include "window/unit1.h"

#include "bench_page.h"
#include "win32/text_convert.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where a command is: before its save dialog ends, building, after its box came.
enum class Phase { Dialog, Building, Done };
Phase gPhase = Phase::Done;
Clock::time_point gDialogGone, gBoxCame;
HHOOK gHook = nullptr;

// A dialog of its own, not one inside another (the save dialog holds some).
bool IsDialogClass(const CREATESTRUCTW* create) {
  return IS_INTRESOURCE(create->lpszClass) && LOWORD(reinterpret_cast<ULONG_PTR>(create->lpszClass)) == 0x8002 &&
         (create->style & WS_CHILD) == 0;
}

bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  return std::wstring(name) == L"#32770" && (::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0;
}

// On the form's thread: the save dialog's end and the next box's start.
LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_DESTROYWND && gPhase == Phase::Dialog && IsDialog(reinterpret_cast<HWND>(wParam))) {
    gDialogGone = Clock::now();
    gPhase = Phase::Building;
  } else if (code == HCBT_CREATEWND && gPhase == Phase::Building &&
             IsDialogClass(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs)) {
    gBoxCame = Clock::now();
    gPhase = Phase::Done;
  }
  return ::CallNextHookEx(gHook, code, wParam, lParam);
}

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && IsDialog(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// A second thread answers as a user: the save dialog with the path, a box with OK.
void Answer(const std::wstring& path, const std::atomic<bool>& stop) {
  while (!stop) {
    HWND dialog = nullptr;
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&dialog));
    if (dialog == nullptr) {
      ::Sleep(5);
      continue;
    }
    // 0x47C: the save dialog's file-name box (an edit or a combo box).
    HWND name = ::GetDlgItem(dialog, 0x47C);
    if (name == nullptr) name = ::GetDlgItem(dialog, 0x480);
    if (name != nullptr) ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    while (::IsWindow(dialog) && ::IsWindowVisible(dialog)) ::Sleep(5);
  }
}

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

double FloorSeconds(const std::wstring& path) {
  const auto start = Clock::now();
  auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<DWORD>(marbelo::bench::PageBytes()));
  std::memset(bytes.get(), '0', static_cast<DWORD>(marbelo::bench::PageBytes()));
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool whole =
      file != INVALID_HANDLE_VALUE &&
      ::WriteFile(file, bytes.get(), static_cast<DWORD>(marbelo::bench::PageBytes()), &written, nullptr) &&
      written == static_cast<DWORD>(marbelo::bench::PageBytes());
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  const double seconds = Seconds(Clock::now() - start);
  ::DeleteFileW(path.c_str());
  return whole ? seconds : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_page_bench PATH\n");
    return 2;
  }
  const marbelo::win::ComApartment com;
  marbelo::win::TApplication application;
  marbelo::win::TForm1 form(application);
  form.Show(SW_SHOWNORMAL);
  form.EditURL().SetText(L"http://example.com/pics/");
  form.EditBegin().SetText(L"1");
  form.EditEnd().SetText(marbelo::win::FromUtf8(marbelo::bench::LinksText()));
  form.EditZero().SetText(L"00000000");
  form.EditExt().SetText(L".jpg");

  gHook = ::SetWindowsHookExW(WH_CBT, Watch, nullptr, ::GetCurrentThreadId());
  std::atomic<bool> stop{false};
  std::thread answering(Answer, std::wstring(argv[1]), std::cref(stop));
  double builds[2] = {};
  for (double& build : builds) {
    gPhase = Phase::Dialog;
    form.SpeedButton1Click();
    build = Seconds(gBoxCame - gDialogGone);
  }
  stop = true;
  answering.join();
  ::UnhookWindowsHookEx(gHook);

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  const double peak = static_cast<double>(memory.PeakWorkingSetSize) / (1 << 20);
  ::DeleteFileW(argv[1]);
  const double floor = FloorSeconds(std::wstring(argv[1]) + L".floor");
  std::printf("window-page-bench: first_s=%.3f later_s=%.3f floor_s=%.3f peak_mib=%.1f\n", builds[0], builds[1], floor,
              peak);
  return 0;
}
