// The button "[ Создать ]": save dialog, page build, page file, success box.
#include <string>

#include "core/errors.h"
#include "core/page/link_page.h"
#include "core/page_file/page_file.h"
#include "core/page/page_request.h"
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
  PageRequest request;
  for (const PageInputField& row : kPageInputFields) {
    const bool intoLinks = row.input == PageInput::Folder || row.input == PageInput::Extension;
    const Unmappable unmappable = intoLinks ? Unmappable::HtmlReference : Unmappable::Question;
    request.Input(row.input) = ToCp1251(PageField(row.control).Text(), unmappable);
  }
  request.File = path;
  BuildLinkPage(*pageLines_, request, Gauge1());
  SavePageLines(*pageLines_, request.File, fileStore_);
  ShowInformationBox(Handle(), L"Листинг успешно создан!");
}

EditField& TForm1::PageField(Control control) {
  EditField* field = store_.Visit(control, Overloaded{
                                               [](EditField& edit) { return &edit; },
                                               [](ExtensionBox& box) { return &box.field; },
                                               [](auto&) -> EditField* { return nullptr; },
                                           });
  if (!field) throw Error(std::string("no field holds a page input at ") + Geometry(control).name);
  return *field;
}

}  // namespace marbelo::win
