// The window's own chrome: the strip drags the window, the glyphs close and minimize it.
#include "window/unit1.h"

namespace marbelo::win {

LRESULT TForm1::HitTest(HWND window, WPARAM wParam, LPARAM lParam) {
  // Only the window's own surface gets here: the panels answer for themselves.
  const LRESULT result = ::DefWindowProcW(window, WM_NCHITTEST, wParam, lParam);
  return result == HTCLIENT ? HTCAPTION : result;
}

void TForm1::Image1Click() { ::SendMessageW(Handle(), WM_CLOSE, 0, 0); }

void TForm1::Image3Click() {
  if (windowState_ == TWindowState::wsMinimized) return;
  windowState_ = TWindowState::wsMinimized;
  if (::IsWindowVisible(Handle())) ::ShowWindow(Handle(), SW_MINIMIZE);
}

}  // namespace marbelo::win
