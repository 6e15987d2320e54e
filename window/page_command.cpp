// The button "[ Создать ]": save dialog, page build, page file, success box.
#include "core/link_page.h"
#include "core/page_file.h"
#include "core/page_request.h"
#include "window/controls/message_boxes.h"
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::SpeedButton1Click() {
  // Once FormClose has run, the page list is gone and the program is ending:
  // no page is built or written, even for a name confirmed after the close request.
  if (!pageLines_) return;
  if (!saveDialog1_.Execute(form_.get()) || !pageLines_) return;
  const NativePath path = AddHtmExtension(saveDialog1_.FileName);
  saveDialog1_.FileName = path;

  // Characters the code page lacks go into the links as character
  // references, so the browser still asks for the address the user typed.
  PageRequest request;
  request.Last = ToCp1251(EditEnd().Text());
  request.Zeros = ToCp1251(EditZero().Text());
  request.First = ToCp1251(EditBegin().Text());
  request.Folder = ToCp1251(EditURL().Text(), Unmappable::HtmlReference);
  request.Extension = ToCp1251(editExt_.Text(), Unmappable::HtmlReference);
  request.File = path;
  BuildLinkPage(*pageLines_, request, gauge1_);
  SavePageLines(*pageLines_, request.File, fileStore_);
  ShowInformationBox(form_.get(), L"Листинг успешно создан!");
}

}  // namespace marbelo::win
