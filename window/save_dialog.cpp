#include "save_dialog.h"

#include <commdlg.h>

#include <vector>

#include "core/errors.h"

namespace marbelo::win {

bool SaveDialog::Execute(HWND owner) {
  // Room for the longest path the system can take.
  std::vector<wchar_t> buffer(32768, L'\0');
  FileName.copy(buffer.data(), buffer.size() - 1);

  static constexpr wchar_t kFilter[] = L"Html File (*.htm *.html)\0*.htm;*.html\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  // No default extension and no question before replacing a file.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (::GetSaveFileNameW(&dialog)) {
    FileName = buffer.data();
    return true;
  }
  if (const DWORD code = ::CommDlgExtendedError(); code != 0) {
    throw Error("The save dialog failed (error " + std::to_string(code) + ")");
  }
  return false;
}

}  // namespace marbelo::win
