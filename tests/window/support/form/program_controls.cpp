/*
 * Finds and works the program's controls and dialogs from outside, with the messages a user's
 * input would produce. FindControls locates the two panels by fixed client points. It then gathers
 * Panel1's edit fields, including those inside combo boxes, and its spinners in child order. The
 * dialog helpers tell a save dialog by its file-name control IDs, read a message box's text from
 * its static controls, and post button clicks. Between looks they wait with WaitABit, so this
 * thread keeps taking its own messages.
 */
#include "tests/window/support/form/program_controls.h"

#include <commctrl.h>

#include <chrono>

#include "tests/window/support/form/dialog_watcher.h"
#include "tests/support/poll.h"

namespace marbelo::test {
namespace {

constexpr int kFileNameCombo = 0x47C;  // cmb13 of the common file dialog
constexpr int kFileNameEdit = 0x480;   // edt1

BOOL CALLBACK CollectStatic(HWND child, LPARAM param) {
  wchar_t className[16] = {};
  ::GetClassNameW(child, className, 16);
  // Icon statics are skipped, so only the message text is joined, in child order.
  if (std::wstring(className) == L"Static" && (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
    *reinterpret_cast<std::wstring*>(param) += WindowText(child);
  }
  return TRUE;
}

// Between two looks at another process's windows: this thread's own messages go on.
void WaitABit() { ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT); }

}  // namespace

ProgramControls FindControls(HWND form) {
  ProgramControls found;
  // ChildWindowFromPointEx takes the form's client coordinates and skips invisible children. Each
  // point has to fall on the intended panel in the form's layout.
  found.panel1 = ::ChildWindowFromPointEx(form, {10, 60}, CWP_SKIPINVISIBLE);
  found.panel2 = ::ChildWindowFromPointEx(form, {460, 10}, CWP_SKIPINVISIBLE);
  for (HWND child = ::GetWindow(found.panel1, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    ::GetClassNameW(child, name, 32);
    const std::wstring className = name;
    if (className == L"Edit") found.fields.push_back(child);
    if (className == L"ComboBox") {
      // A combo's text lives in its inner Edit, so that window is collected and fields holds only
      // typeable edit windows.
      if (HWND inner = ::FindWindowExW(child, nullptr, L"Edit", nullptr)) found.fields.push_back(inner);
    }
    if (className == UPDOWN_CLASSW) found.spinners.push_back(child);
  }
  return found;
}

void ClickCreateButton(const ProgramControls& controls) {
  // MAKELPARAM packs x 412 into the low word and y 66 into the high word, in Panel1's client
  // coordinates. Posting move, down and up in that order delivers a full click there.
  const LPARAM button = MAKELPARAM(412, 66);  // the middle of "[ Создать ]" on Panel1
  ::PostMessageW(controls.panel1, WM_MOUSEMOVE, 0, button);
  ::PostMessageW(controls.panel1, WM_LBUTTONDOWN, MK_LBUTTON, button);
  ::PostMessageW(controls.panel1, WM_LBUTTONUP, 0, button);
}

HWND SaveDialogNameField(HWND dialog) {
  // The combo ID is checked before the edit. Either counts only when visible, so a dialog that
  // hides one still resolves to the one in use.
  if (HWND combo = ::GetDlgItem(dialog, kFileNameCombo); combo && ::IsWindowVisible(combo)) return combo;
  if (HWND edit = ::GetDlgItem(dialog, kFileNameEdit); edit && ::IsWindowVisible(edit)) return edit;
  return nullptr;
}

void ClickDialogButton(HWND dialog, int id) {
  // A button of that ID gets BM_CLICK. Otherwise the command goes straight to the dialog. Both are
  // posted, so the caller never blocks on the dialog's thread.
  if (HWND button = ::GetDlgItem(dialog, id)) {
    ::PostMessageW(button, BM_CLICK, 0, 0);
  } else {
    ::PostMessageW(dialog, WM_COMMAND, id, 0);
  }
}

std::wstring MessageBoxText(HWND dialog) {
  std::wstring text;
  ::EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

HWND WaitForDialogOf(DWORD process) {
  std::vector<HWND> dialogs;
  // `dialogs` holds the last look. After the 20 s limit it is empty, and null is returned.
  PollUntil([&] { return !(dialogs = VisibleDialogsOf(process)).empty(); }, std::chrono::seconds(20), WaitABit);
  return dialogs.empty() ? nullptr : dialogs.front();
}

bool WaitUntilGone(HWND dialog) {
  return PollUntil([&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, std::chrono::seconds(5),
                   WaitABit);
}

std::vector<std::wstring> AnswerDialogsOf(DWORD process) {
  std::vector<std::wstring> texts;
  for (HWND dialog : VisibleDialogsOf(process)) {
    // A dialog that merely has either file-name control counts as a save dialog, even with the
    // field hidden, and is cancelled. Anything else is read as a message box and answered with OK.
    const bool save = SaveDialogNameField(dialog) != nullptr || ::GetDlgItem(dialog, kFileNameCombo) ||
                      ::GetDlgItem(dialog, kFileNameEdit);
    if (!save) texts.push_back(MessageBoxText(dialog));
    ClickDialogButton(dialog, save ? IDCANCEL : IDOK);
    WaitUntilGone(dialog);
  }
  return texts;
}

}  // namespace marbelo::test
