// The copied address of one file of a series fills folder, extension and first number.
#include "core/address/copied_address.h"
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::PrefillFromClipboard() {
  EditURL().PasteFromClipboard();
  const std::wstring pasted = EditURL().Text();
  // One byte for every UTF-16 unit, so that the split's lengths index the
  // field's own text and characters outside the code page are kept as pasted.
  const auto parts = SplitCopiedAddress(ToCp1251(pasted, Unmappable::QuestionPerUnit));
  if (!parts) {
    EditURL().Clear();
    return;
  }
  const std::size_t folder = parts->Folder.Bytes().size(), first = parts->FirstNumber.Bytes().size();
  EditURL().SetText(pasted.substr(0, folder));
  EditExt().SetText(pasted.substr(folder + first));
  EditBegin().SetText(pasted.substr(folder, first));  // runs the number check when it changes
}

}  // namespace marbelo::win
