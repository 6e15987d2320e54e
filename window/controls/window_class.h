#pragma once
#include <windows.h>

#include <exception>

namespace marbelo::win {

// What receives a window's messages: the main window and its panels. A
// failure that escapes HandleMessage is handed to ReportFailure, and the
// loop goes on.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void ReportFailure(const std::exception& failure) = 0;
};

// A window of a class of ours whose messages go to `target`: the class's
// window procedure binds the target when the window is created.
HWND CreateClassWindow(const wchar_t* className, DWORD exStyle, DWORD style, const wchar_t* text, const RECT& bounds,
                       HWND parent, MessageTarget& target);

}  // namespace marbelo::win
