// The copied address of one file of a series fills folder, extension and first number.
#include "core/address_split.h"
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {
namespace {

// One byte for every UTF-16 unit, so that the split's lengths index the
// field's own text and characters outside the code page are kept as pasted.
Text UnitForUnitCp1251(std::wstring_view text) {
  Text bytes(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80) {
      bytes[i] = static_cast<char>(text[i]);
    } else {
      const Text one = ToCp1251(text.substr(i, 1));
      if (one.size() == 1) bytes[i] = one[0];
    }
  }
  return bytes;
}

}  // namespace

void TForm1::PrefillFromClipboard() {
  editUrl_.PasteFromClipboard();
  const std::wstring pasted = editUrl_.Text();
  const auto parts = SplitCopiedAddress(UnitForUnitCp1251(pasted));
  if (!parts) {
    editUrl_.Clear();
    return;
  }
  const std::size_t folder = parts->Folder.size(), first = parts->FirstNumber.size();
  editUrl_.SetText(pasted.substr(0, folder));
  editExt_.SetText(pasted.substr(folder + first));
  editBegin_.SetText(pasted.substr(folder, first));  // runs the number check when it changes
}

}  // namespace marbelo::win
