#pragma once
#include <windows.h>

#include <functional>
#include <span>

namespace marbelo::win {

// A push button that its parent window paints: where it stands, whether the
// mouse is over it and whether the left button went down on it and is still
// down. It clicks when the left button comes up over the push button it went
// down on; a release elsewhere clicks nothing.
struct PushButton {
  RECT bounds{};
  bool hot = false;
  bool pressed = false;
  std::function<void()> onClick;

  void Click() const {
    if (onClick) onClick();
  }
};

// The mouse on the push buttons one window paints: the hot state follows the
// pointer, a press captures the mouse for its button, and a button whose
// look changed is repainted at once, before any click runs.
class PushButtonMouse {
 public:
  PushButtonMouse() = default;
  // Remembers that the host asked for a leave report: a copy would ask again, or never.
  PushButtonMouse(const PushButtonMouse&) = delete;
  PushButtonMouse& operator=(const PushButtonMouse&) = delete;

  // One mouse message of `host`, the point in its client area: WM_MOUSEMOVE,
  // WM_MOUSELEAVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP or
  // WM_CAPTURECHANGED. Gives the button the message clicks, or null.
  PushButton* OnMouse(HWND host, UINT message, POINT at, std::span<PushButton* const> buttons);

 private:
  bool tracking_ = false;
};

}  // namespace marbelo::win
