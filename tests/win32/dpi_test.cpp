// The density calls of newer Windows and the older systems' answers where
// they are missing.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32/dpi.h"
#include "win32/handles.h"

namespace marbelo::test {
namespace {

using win::DpiApi;

// Each row pairs a density with the icon sizes expected there, which grow in proportion to dpi/96:
// at 144, 1.5 times 16 and 32 gives 24 and 48.
struct DensityCase {
  UINT dpi;
  int smallIcon, bigIcon;  // the system's icon sizes at that density
};
constexpr DensityCase kDensities[] = {{96, 16, 32}, {120, 20, 40}, {144, 24, 48}, {192, 32, 64}};

// A STATIC-class window at (10, 10), 200 by 100, with the given style; UniqueWindow owns it, so it
// goes when the test ends.
win::UniqueWindow PlainWindow(DWORD style) {
  return win::UniqueWindow(::CreateWindowExW(0, L"STATIC", L"", style, 10, 10, 200, 100, nullptr, nullptr,
                                             ::GetModuleHandleW(nullptr), nullptr));
}

TEST(DpiApi, AnswersForEachDensityAndWithoutTheNewerCallsToo) {
  const win::UniqueWindow window = PlainWindow(WS_POPUP);
  ASSERT_TRUE(window);
  const DpiApi& newer = DpiApi::System();
  const DpiApi older(::GetModuleHandleW(L"kernel32.dll"));  // a module without any of the calls
  // Both objects run the same checks, so the answers without the newer calls must equal the newer
  // calls' answers at every density.
  for (const DpiApi* api : {&newer, &older}) {
    const char* which = api == &newer ? "newer" : "older";
    EXPECT_EQ(api->ForWindow(window.get()), 96u) << which << ": the test prefix's density";
    for (const DensityCase& c : kDensities) {
      EXPECT_EQ(api->SystemMetric(SM_CXSMICON, c.dpi), c.smallIcon) << which << " at " << c.dpi;
      EXPECT_EQ(api->SystemMetric(SM_CYICON, c.dpi), c.bigIcon) << which << " at " << c.dpi;
    }
    // WS_POPUP has no frame or caption, so the window rectangle equals the client rectangle even
    // at 144.
    const RECT client{0, 0, 488, 136};
    const RECT frameless = api->WindowRectForClient(client, WS_POPUP, 0, 144);
    EXPECT_TRUE(::EqualRect(&frameless, &client)) << which << ": no frame, the window is its client area";
    RECT framed = client;
    ::AdjustWindowRectEx(&framed, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // At 96 no scaling applies, so both must agree with AdjustWindowRectEx, which knows nothing of
    // density.
    const RECT at96 = api->WindowRectForClient(client, WS_OVERLAPPEDWINDOW, 0, 96);
    EXPECT_TRUE(::EqualRect(&at96, &framed)) << which;
  }
  // Only the newer calls are checked for scaling: the frame grows upward from a client top of 0,
  // so a larger caption gives a more negative top.
  const RECT client{0, 0, 488, 136};
  const RECT at96 = newer.WindowRectForClient(client, WS_OVERLAPPEDWINDOW, 0, 96);
  const RECT at192 = newer.WindowRectForClient(client, WS_OVERLAPPEDWINDOW, 0, 192);
  EXPECT_LT(at192.top, at96.top) << "a caption twice as high at twice the density";
}

// Reduces the thread's context to its awareness value, so that it can be compared with == and
// EXPECT_EQ.
DPI_AWARENESS ThreadAwareness() { return ::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()); }

TEST(PerMonitorAwareness, HoldsForTheThreadsNewWindowsWhileItLives) {
  // The starting context is kept and restored at the end, so later tests on this thread start from
  // the same context.
  const DPI_AWARENESS_CONTEXT before = ::GetThreadDpiAwarenessContext();
  ::SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
  ASSERT_EQ(ThreadAwareness(), DPI_AWARENESS_SYSTEM_AWARE);
  {
    // From here until the end of the block, the thread is per-monitor aware.
    const win::PerMonitorAwareness scope;
    // Version 2 where the system knows it (Wine 8 does not: version 1 there).
    const bool v2 = ::IsValidDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    EXPECT_TRUE(
        ::AreDpiAwarenessContextsEqual(::GetThreadDpiAwarenessContext(), v2 ? DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
                                                                            : DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE));
    // A window made while the scope lives takes the thread's awareness; version 1 and version 2
    // both report DPI_AWARENESS_PER_MONITOR_AWARE.
    const win::UniqueWindow window = PlainWindow(WS_POPUP);
    EXPECT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetWindowDpiAwarenessContext(window.get())),
              DPI_AWARENESS_PER_MONITOR_AWARE);
  }
  EXPECT_EQ(ThreadAwareness(), DPI_AWARENESS_SYSTEM_AWARE) << "the thread's own awareness comes back";
  ::SetThreadDpiAwarenessContext(before);
}

}  // namespace
}  // namespace marbelo::test
