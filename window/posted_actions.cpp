// Enter runs "[ Создать ]" as a default push button would, and the clicks of
// the painted push buttons that the keyboard or a screen reader asks for run
// from the message loop.
#include "win32/error_text.h"
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::OnFormCommand(WPARAM wParam) {
  // Only the dialog keys reach the window itself: Enter in a field as IDOK,
  // Esc as IDCANCEL, which does nothing.
  if (LOWORD(wParam) != IDOK) return;
  // An open list takes Enter itself; should the system ever hand it on, the list still keeps it.
  if (::SendMessageW(EditExt().Window(), CB_GETDROPPEDSTATE, 0, 0)) return;
  if (!PostClick(Control::SpeedButton1)) ThrowLastError("PostMessage");
}

bool TForm1::PostClick(Control button) {
  // Posted, so the key press or the screen reader's call is over before a
  // save dialog or box starts its modal loop.
  return ::PostMessageW(Handle(), kPostedClickMessage, static_cast<WPARAM>(button), 0) != 0;
}

void TForm1::OnPostedClick(WPARAM control) {
  // A dialog or box of the program disables the window: a click posted
  // before it opened is dropped, as a mouse click would be. So is one that
  // comes after the close sequence has released the page.
  if (!::IsWindowEnabled(Handle()) || !pageLines_ || control >= kControlCount) return;
  if (const PushButton* button = Button(static_cast<Control>(control))) button->Click();
}

}  // namespace marbelo::win
