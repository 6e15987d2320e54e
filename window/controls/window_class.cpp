/*
 * Registers a window class on first use and creates windows whose messages go to a MessageTarget.
 * The target's address is passed as the creation parameter and stored in the window's user data at
 * WM_NCCREATE. It is read back for each later message, and messages before that go to
 * DefWindowProcW. Exceptions from HandleMessage are caught in the window procedure and handed to
 * ReportFailure.
 */
#include "window/controls/window_class.h"

#include <exception>
#include <new>
#include <stdexcept>

#include "resources/resource_ids.h"
#include "win32/error_text.h"

namespace marbelo::win {
namespace {

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* target = reinterpret_cast<MessageTarget*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!target) return ::DefWindowProcW(window, message, wParam, lParam);
  // The pointer is cleared before the last message is handled, so the target still gets
  // WM_NCDESTROY but nothing after it.
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  try {
    return target->HandleMessage(window, message, wParam, lParam);
  } catch (const std::exception& failure) {
    target->ReportFailure(failure);
  } catch (...) {
    target->ReportFailure(std::runtime_error("Unknown failure"));
  }
  // A message whose handling failed returns 0. For WM_NCCREATE that makes CreateWindowExW fail,
  // and CreateClassWindow then throws.
  return 0;
}

void RegisterOnce(const wchar_t* className) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  // An already registered name returns here, so the first registration's procedure and icons hold
  // for every later window of that class.
  if (::GetClassInfoExW(instance, className, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = TargetProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  wc.hIcon = ::LoadIconW(instance, MARBELO_MAIN_ICON_NAME);
  // The small icon is loaded at the system's small-icon size.
  wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MARBELO_MAIN_ICON_NAME, IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
  if (!::RegisterClassExW(&wc)) ThrowLastError("RegisterClassEx");
}

}  // namespace

HWND CreateClassWindow(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, const RECT& bounds,
                       HWND parent, MessageTarget& target) {
  RegisterOnce(className);
  HWND window = ::CreateWindowExW(exStyle, className, text, style, bounds.left, bounds.top, bounds.right - bounds.left,
                                  bounds.bottom - bounds.top, parent, nullptr, ::GetModuleHandleW(nullptr), &target);
  if (!window) ThrowLastError("CreateWindowEx");
  return window;
}

}  // namespace marbelo::win
