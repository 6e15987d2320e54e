#include "window/application.h"

#include <new>

#include "core/error_report.h"
#include "core/errors.h"
#include "win32/text_convert.h"
#include "window/controls/message_boxes.h"

namespace marbelo::win {
namespace {

TApplication* current = nullptr;

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

TApplication::TApplication() : title_(DeriveTitle(ProgramPath())) { current = this; }

TApplication::~TApplication() {
  if (current == this) current = nullptr;
}

TApplication* TApplication::Current() noexcept { return current; }

std::wstring TApplication::DeriveTitle(std::wstring_view programPath) {
  const std::size_t slash = programPath.rfind(L'\\');
  std::wstring name(slash == std::wstring_view::npos ? programPath : programPath.substr(slash + 1));
  const std::size_t dot = name.find(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  if (name.size() > 1) ::CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  return name;
}

void TApplication::Run() {
  MSG message;
  while (!terminated_) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    // Tab and Shift+Tab move through the fields as in a dialog.
    if (mainWindow_ && ::IsDialogMessageW(mainWindow_, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void TApplication::Terminate() {
  // A modal loop that is running may take the quit request for itself: the
  // flag still ends this loop as soon as control comes back to it.
  terminated_ = true;
  ::PostQuitMessage(0);
}

void TApplication::EndSession() {
  terminated_ = true;
  // The loop may be waiting inside GetMessage: wake it so it sees the flag.
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
}

std::string FailureMessage(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const Error*>(&failure)) return error->Message();
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return EOutOfMemory().Message();
  return failure.what();
}

void TApplication::ShowErrorReport(const std::exception& failure) {
  ::ReleaseCapture();
  const std::wstring text = FromUtf8(ErrorReportText(FailureMessage(failure)));
  // Owned by the application: by the main window while it shows, else by none.
  const HWND owner = mainWindow_ && ::IsWindowVisible(mainWindow_) ? mainWindow_ : nullptr;
  ShowErrorBox(owner, text.c_str(), title_.c_str());
}

void TApplication::ReportUncaught(const std::exception& failure) {
  if (current) {
    current->ShowErrorReport(failure);
  } else {
    ShowErrorBox(nullptr, FromUtf8(ErrorReportText(FailureMessage(failure))).c_str());
  }
}

}  // namespace marbelo::win
