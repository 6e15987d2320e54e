#pragma once
#include <windows.h>

#include <string>

namespace marbelo::win {

// The common save dialog with one filter and a file name kept for the run.
class SaveDialog {
 public:
  // True when the user chose a name; false on cancel. FileName is kept on cancel.
  bool Execute(HWND owner);

  std::wstring FileName;
};

}  // namespace marbelo::win
