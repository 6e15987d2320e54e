// Enter runs "[ Создать ]" as a default push button would, and the painted
// controls' actions asked for by the keyboard or a screen reader run from the
// message loop.
#include "window/unit1.h"
#include "win32/error_text.h"

namespace marbelo::win {

void TForm1::OnFormCommand(WPARAM wParam) {
  // Only the dialog keys reach the window itself: Enter in a field as IDOK,
  // Esc as IDCANCEL, which does nothing.
  if (LOWORD(wParam) != IDOK) return;
  // An open list takes Enter itself; should the system ever hand it on, the list still keeps it.
  if (::SendMessageW(editExt_.Window(), CB_GETDROPPEDSTATE, 0, 0)) return;
  if (!PostAction(PaintedAction::SpeedButton1Click)) ThrowLastError("PostMessage");
}

bool TForm1::PostAction(PaintedAction action) {
  // Posted, so the key press or the screen reader's call is over before a
  // save dialog or box starts its modal loop.
  return ::PostMessageW(form_.get(), kPaintedActionMessage, static_cast<WPARAM>(action), 0) != 0;
}

void TForm1::OnPostedAction(WPARAM action) {
  // A dialog or box of the program disables the window: an action posted
  // before it opened is dropped, as a click would be. So is one that comes
  // after the close sequence has released the page.
  if (!::IsWindowEnabled(form_.get()) || !pageLines_) return;
  switch (static_cast<PaintedAction>(action)) {
    case PaintedAction::SpeedButton1Click:
      SpeedButton1Click();
      break;
    case PaintedAction::Image1Click:
      Image1Click();
      break;
    case PaintedAction::Image3Click:
      Image3Click();
      break;
  }
}

}  // namespace marbelo::win
