#pragma once
#include <windows.h>

namespace marbelo::win {

// What receives a window's messages: the main window and its panels.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// A window of a class of ours whose messages go to `target`: the class's
// window procedure binds the target when the window is created. A failure
// that escapes the target goes to the application's error report and the
// loop goes on.
HWND CreateClassWindow(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text,
                         const RECT& bounds, HWND parent, MessageTarget& target);

}  // namespace marbelo::win
