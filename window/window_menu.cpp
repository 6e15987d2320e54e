// The window menu: only the task-bar entry's, with restore, minimize and close.
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::TakeWindowMenu() {
  // The window's own copy, taken once: the shared default menu stays as it is.
  windowMenu_ = ::GetSystemMenu(Handle(), FALSE);
  if (!windowMenu_) return;
  // Restore, minimize and close, and Move for the strip's drag; nothing
  // else, whatever the system puts there, and one separator before close.
  for (int position = ::GetMenuItemCount(windowMenu_) - 1; position >= 0; --position) {
    const UINT command = ::GetMenuItemID(windowMenu_, position);
    if (command != SC_RESTORE && command != SC_MOVE && command != SC_MINIMIZE && command != SC_CLOSE) {
      ::DeleteMenu(windowMenu_, static_cast<UINT>(position), MF_BYPOSITION);
    }
  }
  ::InsertMenuW(windowMenu_, SC_CLOSE, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr);
}

bool TForm1::OnSysCommand(WPARAM command) {
  // Alt+Space, Alt alone and F10 would open the menu from the keyboard.
  return (command & 0xFFF0) == SC_KEYMENU;
}

void TForm1::OnWindowMenuOpening(HMENU menu) {
  // Move leaves the menu only while it shows: the system starts no drag of a
  // window whose menu has no Move, and the strip must still drag this one.
  if (menu != windowMenu_ || moveTakenOut_) return;
  const int count = ::GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    if (::GetMenuItemID(menu, position) != SC_MOVE) continue;
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
    moveText_ = text;
    movePosition_ = static_cast<UINT>(position);
    moveTakenOut_ = ::DeleteMenu(menu, movePosition_, MF_BYPOSITION) != 0;
    return;
  }
}

void TForm1::OnWindowMenuClosed() {
  if (!moveTakenOut_) return;
  moveTakenOut_ = !::InsertMenuW(windowMenu_, movePosition_, MF_BYPOSITION | MF_STRING, SC_MOVE, moveText_.c_str());
}

}  // namespace marbelo::win
