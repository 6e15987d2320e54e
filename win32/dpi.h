#pragma once
#include <windows.h>

namespace marbelo::win {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// A window's density and the system values and window sizes that go with it.
// The calls that only Windows 10 has are looked up at run time, never
// imported, so the program still starts on Windows 7 and 8: there the
// system's density holds for every window.
class DpiApi {
 public:
  using GetDpiForWindowCall = UINT(WINAPI*)(HWND);

  // The calls as `user32` has them; a module without them answers as the older systems do.
  explicit DpiApi(HMODULE user32) noexcept;
  // The same with another answer for a window's density: a screen of its own
  // that the window is on, where this system has only one.
  DpiApi(HMODULE user32, GetDpiForWindowCall forWindow) noexcept;
  // The calls of the running system.
  static const DpiApi& System();

  // GetDpiForWindow; else the density of the screen.
  UINT ForWindow(HWND window) const noexcept;
  // GetSystemMetricsForDpi; else the system's value, scaled from the screen's density to `dpi`.
  int SystemMetric(int index, UINT dpi) const noexcept;
  // The window rectangle whose client area is `client`: AdjustWindowRectExForDpi, else AdjustWindowRectEx.
  RECT WindowRectForClient(const RECT& client, DWORD style, DWORD exStyle, UINT dpi) const noexcept;

 private:
  friend class PerMonitorAwareness;
  using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);
  using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  // Awareness contexts are handles; void* keeps this header free of the newer SDKs' types.
  using SetThreadDpiAwarenessContextCall = void*(WINAPI*)(void*);
  using IsValidDpiAwarenessContextCall = BOOL(WINAPI*)(void*);

  GetDpiForWindowCall getDpiForWindow_ = nullptr;
  GetSystemMetricsForDpiCall getSystemMetricsForDpi_ = nullptr;
  AdjustWindowRectExForDpiCall adjustWindowRectExForDpi_ = nullptr;
  SetThreadDpiAwarenessContextCall setThreadDpiAwarenessContext_ = nullptr;
  IsValidDpiAwarenessContextCall isValidDpiAwarenessContext_ = nullptr;
};

// The density of the screen: what every window has where per-monitor
// densities do not exist.
UINT ScreenDpi() noexcept;

// While it lives, the windows this thread creates are per-monitor aware
// (version 2 where the system has it), whatever the process declared: the
// window then scales itself and is never stretched by the system.
class PerMonitorAwareness {
 public:
  explicit PerMonitorAwareness(const DpiApi& api = DpiApi::System()) noexcept;
  ~PerMonitorAwareness();
  PerMonitorAwareness(const PerMonitorAwareness&) = delete;
  PerMonitorAwareness& operator=(const PerMonitorAwareness&) = delete;

 private:
  const DpiApi& api_;
  void* previous_ = nullptr;
};

}  // namespace marbelo::win
