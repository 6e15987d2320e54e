#pragma once
#include <windows.h>

#include "win32/dpi.h"
#include "win32/handles.h"

namespace marbelo::win {

// A window's own copies of the main icon, at the sizes the system wants at
// the window's density: the big one for Alt+Tab, the small one for the task
// bar. The system picks the nearest of the icon's images for each.
class WindowIcons {
 public:
  WindowIcons() = default;
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;

  // Gives `window` the icons for `dpi`; the ones it had before are freed.
  void Apply(HWND window, UINT dpi, const DpiApi& api = DpiApi::System());

 private:
  UniqueIcon big_;
  UniqueIcon small_;
};

}  // namespace marbelo::win
