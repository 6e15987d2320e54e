/*
 * Updates the hot and pressed flags of a host's painted buttons from one mouse message and
 * invalidates each button whose flags changed. It then handles the host as a whole: leave
 * tracking, capture on a press and release on button up. UpdateWindow repaints before the clicked
 * button is returned, so the caller runs the click after the button is drawn released.
 */
#include "window/controls/push_button.h"

namespace marbelo::win {

PushButton* PushButtonMouse::OnMouse(HWND host, UINT message, POINT at, std::span<PushButton* const> buttons) {
  PushButton* clicked = nullptr;
  bool anyPressed = false, repaint = false;
  for (PushButton* button : buttons) {
    const bool inside = ::PtInRect(&button->bounds, at) != 0;
    const bool wasHot = button->hot, wasPressed = button->pressed;
    switch (message) {
      case WM_MOUSEMOVE: button->hot = inside; break;
      case WM_MOUSELEAVE: button->hot = false; break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // A press counts only inside; a double click presses again like a second down.
        if (inside) button->pressed = true;
        break;
      case WM_LBUTTONUP:
        // Pressed on A and released over B, neither clicks: A is outside and B was never pressed.
        if (button->pressed && inside) clicked = button;
        button->pressed = false;
        break;
      // Losing the capture releases every button without a click.
      case WM_CAPTURECHANGED: button->pressed = false; break;
    }
    anyPressed = anyPressed || button->pressed;
    if (button->hot != wasHot || button->pressed != wasPressed) {
      ::InvalidateRect(host, &button->bounds, FALSE);
      repaint = true;
    }
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (!tracking_) {
        TRACKMOUSEEVENT track{.cbSize = sizeof track, .dwFlags = TME_LEAVE, .hwndTrack = host, .dwHoverTime = 0};
        // The leave report is asked for once until WM_MOUSELEAVE ends it. If the request fails,
        // the flag stays false and the next move asks again.
        tracking_ = ::TrackMouseEvent(&track) != 0;
      }
      break;
    case WM_MOUSELEAVE: tracking_ = false; break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The mouse is captured only when a press landed on a button.
      if (anyPressed) ::SetCapture(host);
      break;
    case WM_LBUTTONUP:
      // Every button is released first, so the end of the capture finds none pressed.
      if (::GetCapture() == host) ::ReleaseCapture();
      break;
  }
  if (repaint) ::UpdateWindow(host);
  return clicked;
}

}  // namespace marbelo::win
