#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace marbelo::test {

// The controls of the real program's main window, found from another process.
struct ProgramControls {
  HWND panel1 = nullptr, panel2 = nullptr;
  std::vector<HWND> fields;  // EditEnd, EditBegin, EditURL, EditZero and the combo box's own edit
  std::vector<HWND> spinners;
};
ProgramControls FindControls(HWND form);

// Clicks "[ Создать ]" of the program's window through its panel's mouse messages.
void ClickCreateButton(const ProgramControls& controls);

// The save dialog's file-name field, or null when `dialog` is a message box.
HWND SaveDialogNameField(HWND dialog);
// Clicks a dialog's button by its id.
void ClickDialogButton(HWND dialog, int id);
// A message box's text: its static texts, joined.
std::wstring MessageBoxText(HWND dialog);

// The first visible dialog of the process within 20 s, or null.
HWND WaitForDialogOf(DWORD process);
// Waits up to 5 s for the dialog to go; true when it went.
bool WaitUntilGone(HWND dialog);

// Closes what the other process shows: a save dialog is cancelled, a message
// box confirmed. Gives the message boxes' texts.
std::vector<std::wstring> AnswerDialogsOf(DWORD process);

}  // namespace marbelo::test
