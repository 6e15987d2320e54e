// The address ticker: each tick of Timer1 types one more character of the
// address into Subj, behind a "_" cursor.
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::Timer1Timer() {
  ticker_.Step();
  SetSubjCaption(ticker_.SubjCaption());
}

void TForm1::SetSubjCaption(const Text& caption) {
  // The ticker's text is one of the window's, in its code.
  const std::wstring wide = FromCp1251(Cp1251Text(caption));
  PaintedLabel& subj = store_.Get<Control::Subj>();
  if (wide == subj.caption) return;
  InvalidateLabel(Control::Subj);
  subj.caption = wide;
  WindowDc dc(Handle());
  subj.FitToText(dc.get());
  InvalidateLabel(Control::Subj);
}

}  // namespace marbelo::win
