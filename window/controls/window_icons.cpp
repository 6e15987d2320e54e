/*
 * Loads the executable's main icon at the big and small sizes that the system metrics give for a
 * DPI, and sends both to a window with WM_SETICON. The WindowIcons object then owns the two
 * handles, which keeps them alive for as long as the window shows them.
 */
#include "window/controls/window_icons.h"

#include <utility>

#include "resources/resource_ids.h"
#include "win32/error_text.h"

namespace marbelo::win {
namespace {

UniqueIcon LoadMainIcon(int width, int height) {
  HICON icon = static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MARBELO_MAIN_ICON_NAME, IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  // A failed load throws before anything is sent, so the window keeps the icons it had.
  if (!icon) ThrowLastError("LoadImage(MAINICON)");
  return UniqueIcon(icon);
}

}  // namespace

void WindowIcons::Apply(HWND window, UINT dpi, const DpiApi& api) {
  UniqueIcon big = LoadMainIcon(api.SystemMetric(SM_CXICON, dpi), api.SystemMetric(SM_CYICON, dpi));
  UniqueIcon small = LoadMainIcon(api.SystemMetric(SM_CXSMICON, dpi), api.SystemMetric(SM_CYSMICON, dpi));
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  // The window no longer shows the old ones.
  big_ = std::move(big);
  // The members are replaced only after both sends, so the previous handles are freed once the
  // window already holds the new ones.
  small_ = std::move(small);
}

}  // namespace marbelo::win
