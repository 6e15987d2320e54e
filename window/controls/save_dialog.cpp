#include "window/controls/save_dialog.h"

#include <cderr.h>

#include <vector>

#include "core/errors.h"

namespace marbelo::win {

SaveDialog::Outcome SaveDialog::RunSystemDialog(OPENFILENAMEW& dialog) {
  if (::GetSaveFileNameW(&dialog)) return {true, 0};
  return {false, ::CommDlgExtendedError()};
}

SaveDialog::Outcome SaveDialog::RunOnce(HWND owner) {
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
  const Outcome outcome = runner_(dialog);
  if (outcome.chosen) FileName = buffer.data();
  return outcome;
}

bool SaveDialog::Execute(HWND owner) {
  Outcome outcome = RunOnce(owner);
  // A starting name the dialog will not take would break every later click.
  if (!outcome.chosen && (outcome.error == FNERR_INVALIDFILENAME || outcome.error == FNERR_BUFFERTOOSMALL)) {
    FileName.clear();
    outcome = RunOnce(owner);
  }
  if (outcome.error != 0) throw Error("The save dialog failed (error " + std::to_string(outcome.error) + ")");
  return outcome.chosen;
}

}  // namespace marbelo::win
