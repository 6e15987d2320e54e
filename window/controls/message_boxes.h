#pragma once
#include <windows.h>

namespace marbelo::win {

// The program's two modal boxes: one OK button, the system's icon.
void ShowInformationBox(HWND owner, const wchar_t* text);
void ShowErrorBox(HWND owner, const wchar_t* text);

}  // namespace marbelo::win
