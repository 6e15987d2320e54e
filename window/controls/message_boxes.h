#pragma once
#include <windows.h>

namespace marbelo::win {

// The program's modal boxes: one OK button and the system's icon. A box is
// owned by `owner` while that window shows and keeps the program's windows
// from input either way: application-modal with an owner on the screen,
// task-modal without one.
void ShowInformationBox(HWND owner, const wchar_t* text);
// The error box, captioned "Error" unless it reports for someone of its own
// (the application's default error report gives its title).
void ShowErrorBox(HWND owner, const wchar_t* text, const wchar_t* caption = nullptr);

}  // namespace marbelo::win
