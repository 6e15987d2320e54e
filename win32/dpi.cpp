/*
 * Answers questions about display density and window size through whichever of the newer user32
 * calls the system has, falling back to the older system-wide calls. DpiApi looks the calls up
 * once at construction and keeps null for any that are missing. Each query method then picks the
 * newer call or the fallback. PerMonitorAwareness uses the same looked-up calls to switch the
 * thread's awareness for its lifetime and switch it back afterwards.
 */
#include "dpi.h"

#include "handles.h"

namespace marbelo::win {
namespace {

// The awareness contexts are fixed pseudo handles.
void* const kPerMonitorAwareV2 = reinterpret_cast<void*>(static_cast<INT_PTR>(-4));
// The version 1 context, used when version 2 is not valid on this system.
void* const kPerMonitorAware = reinterpret_cast<void*>(static_cast<INT_PTR>(-3));

template <typename Call>
Call Lookup(HMODULE module, const char* name) noexcept {
  // A null module, or a name GetProcAddress does not find, yields a null pointer, which the
  // methods treat as the call being absent.
  if (!module) return nullptr;
  // Through the generic function pointer type, which converts to any other without a warning.
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace

DpiApi::DpiApi(HMODULE user32) noexcept
    : getDpiForWindow_(Lookup<GetDpiForWindowCall>(user32, "GetDpiForWindow")),
      getSystemMetricsForDpi_(Lookup<GetSystemMetricsForDpiCall>(user32, "GetSystemMetricsForDpi")),
      adjustWindowRectExForDpi_(Lookup<AdjustWindowRectExForDpiCall>(user32, "AdjustWindowRectExForDpi")),
      setThreadDpiAwarenessContext_(Lookup<SetThreadDpiAwarenessContextCall>(user32, "SetThreadDpiAwarenessContext")),
      isValidDpiAwarenessContext_(Lookup<IsValidDpiAwarenessContextCall>(user32, "IsValidDpiAwarenessContext")) {}

// The full lookup runs first, then only the window-density call is replaced.
DpiApi::DpiApi(HMODULE user32, GetDpiForWindowCall forWindow) noexcept : DpiApi(user32) {
  getDpiForWindow_ = forWindow;
}

const DpiApi& DpiApi::System() {
  // Looked up once, on the first call, and shared by every caller after that.
  static const DpiApi system(::GetModuleHandleW(L"user32.dll"));
  return system;
}

UINT ScreenDpi() noexcept {
  WindowDc screen(nullptr);
  // No device context, or a zero or negative answer, falls back to 96.
  const int dpi = screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT DpiApi::ForWindow(HWND window) const noexcept {
  if (getDpiForWindow_) {
    const UINT dpi = getDpiForWindow_(window);
    // GetDpiForWindow answers 0 for a handle it cannot use, so that case falls back too.
    if (dpi != 0) return dpi;
  }
  return ScreenDpi();
}

int DpiApi::SystemMetric(int index, UINT dpi) const noexcept {
  if (getSystemMetricsForDpi_) return getSystemMetricsForDpi_(index, dpi);
  // With a metric of 20 at a screen density of 96, asking for 144 gives MulDiv(20, 144, 96) = 30.
  return ::MulDiv(::GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(ScreenDpi()));
}

RECT DpiApi::WindowRectForClient(const RECT& client, DWORD style, DWORD exStyle, UINT dpi) const noexcept {
  RECT window = client;
  const BOOL adjusted = adjustWindowRectExForDpi_ ? adjustWindowRectExForDpi_(&window, style, FALSE, exStyle, dpi)
                                                  : ::AdjustWindowRectEx(&window, style, FALSE, exStyle);
  // If the adjustment fails, the client rectangle is returned unchanged.
  return adjusted ? window : client;
}

PerMonitorAwareness::PerMonitorAwareness(const DpiApi& api) noexcept : api_(api) {
  if (!api_.setThreadDpiAwarenessContext_) return;
  const bool v2 = api_.isValidDpiAwarenessContext_ && api_.isValidDpiAwarenessContext_(kPerMonitorAwareV2);
  // The call answers the thread's previous context, or null if it refused the new one.
  previous_ = api_.setThreadDpiAwarenessContext_(v2 ? kPerMonitorAwareV2 : kPerMonitorAware);
}

PerMonitorAwareness::~PerMonitorAwareness() {
  // Nothing was changed when previous_ is null, so nothing is restored.
  if (previous_) api_.setThreadDpiAwarenessContext_(previous_);
}

}  // namespace marbelo::win
