// The window's own icons follow its density: the sizes the system wants there.
#include <windows.h>

#include <gtest/gtest.h>

#include "win32/handles.h"
#include "window/controls/window_icons.h"

namespace marbelo::test {
namespace {

// Each size is 16 or 32 scaled by dpi / 96; at 120, 16 * 120 / 96 = 20 and 32 * 120 / 96 = 40.
struct DensityCase {
  UINT dpi;
  int smallIcon, bigIcon;  // the system's icon sizes at that density
};
constexpr DensityCase kDensities[] = {{96, 16, 32}, {120, 20, 40}, {144, 24, 48}, {192, 32, 64}};

// Gives the width and height of the window's small or big icon, or {0, 0} when it has none. It
// measures the colour bitmap, or the mask when the icon has no colour bitmap. GetIconInfo hands
// back bitmaps the caller owns, so both are deleted once measured.
SIZE IconSize(HWND window, WPARAM which) {
  const auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, which, 0));
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return {};
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return {bitmap.bmWidth, bitmap.bmHeight};
}

TEST(WindowIcons, TakeTheSizesTheSystemWantsAtTheDensity) {
  const win::UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr,
                                                   nullptr, ::GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(window);
  win::WindowIcons icons;
  // Apply runs again on the same window at each density, so each call must replace the icons the
  // previous one set.
  for (const DensityCase& c : kDensities) {
    icons.Apply(window.get(), c.dpi);
    const SIZE small = IconSize(window.get(), ICON_SMALL), big = IconSize(window.get(), ICON_BIG);
    EXPECT_EQ(small.cx, c.smallIcon) << c.dpi;
    EXPECT_EQ(small.cy, c.smallIcon) << c.dpi;
    EXPECT_EQ(big.cx, c.bigIcon) << c.dpi;
    EXPECT_EQ(big.cy, c.bigIcon) << c.dpi;
  }
}

}  // namespace
}  // namespace marbelo::test
