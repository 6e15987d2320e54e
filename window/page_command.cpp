// The button "[ Создать ]": save dialog, page build, page file, success box.
#include "core/link_page.h"
#include "core/page_file.h"
#include "window/controls/message_boxes.h"
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::SpeedButton1Click() {
  // Once FormClose has run, the page list is gone and the program is ending:
  // no page is built or written, even for a name confirmed after the close request.
  if (!pageLines_) return;
  if (!saveDialog1_.Execute(Handle()) || !pageLines_) return;
  const NativePath path = AddHtmExtension(saveDialog1_.FileName);
  saveDialog1_.FileName = path;

  // Characters the code page lacks go into the links as character
  // references, so the browser still asks for the address the user typed.
  const Text last = ToCp1251(EditEnd().Text());
  const Text zeros = ToCp1251(EditZero().Text());
  const Text first = ToCp1251(EditBegin().Text());
  const Text folder = ToCp1251(EditURL().Text(), Unmappable::HtmlReference);
  const Text extension = ToCp1251(EditExt().Text(), Unmappable::HtmlReference);
  BuildLinkPage(*pageLines_, folder, first, last, zeros, extension, Gauge1());
  SavePageLines(*pageLines_, path, fileStore_);
  ShowInformationBox(Handle(), L"Листинг успешно создан!");
}

}  // namespace marbelo::win
