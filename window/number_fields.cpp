// The first- and last-number fields and their spinners.
#include "core/number/number_check.h"
#include "core/number/number_text.h"
#include "window/controls/message_boxes.h"
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::EditBeginChange() { NumberCheck(EditBegin(), UpDown1()); }

void TForm1::EditEndChange() { NumberCheck(EditEnd(), UpDown2()); }

void TForm1::UpDown1Click(Spinner::Direction /*button*/) { SpinnerClick(UpDown1(), EditBegin()); }

void TForm1::UpDown2Click(Spinner::Direction /*button*/) { SpinnerClick(UpDown2(), EditEnd()); }

void TForm1::NumberCheck(EditField& field, Spinner& spinner) {
  ++changeHandlerRuns_;
  bool failed = false;
  try {
    const marbelo::NumberCheck check = CheckNumberText(ToCp1251(field.Text()).Bytes());
    if (check.Outcome == NumberCheck::Kind::Blank) return;
    if (check.Outcome == NumberCheck::Kind::Invalid) {
      failed = true;
    } else {
      spinner.SetPosition(SpinnerPosition(check.Value));
    }
  } catch (...) {
    // Any failure inside the check, not only a bad text, ends in the same message.
    failed = true;
  }
  if (!failed) return;
  ShowErrorBox(Handle(), L"Некорректно введено число!");
  field.SetText(L"0");  // runs this check again, nested: "0" passes
  spinner.SetPosition(0);
}

void TForm1::SpinnerClick(Spinner& spinner, EditField& field) {
  // Digits and a sign: the same in every code.
  field.SetText(FromCp1251(Cp1251Text(IntToText(spinner.Position()))));
}

}  // namespace marbelo::win
