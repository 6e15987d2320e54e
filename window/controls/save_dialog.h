#pragma once
#include <windows.h>

#include <commdlg.h>

#include <functional>
#include <string>

namespace marbelo::win {

// The common save dialog with one filter and a file name kept for the run.
class SaveDialog {
 public:
  // What a dialog run gave: a chosen name, or none and the extended error (0 for a cancel).
  struct Outcome {
    bool chosen = false;
    DWORD error = 0;
  };
  // Runs the dialog on a filled-in structure; the system's own dialog unless a test stands in for it.
  using Runner = std::function<Outcome(OPENFILENAMEW&)>;

  explicit SaveDialog(Runner runner = RunSystemDialog) : runner_(std::move(runner)) {}

  // True when the user chose a name; false on cancel. FileName is kept on
  // cancel. A starting name that the dialog refuses is dropped, and the
  // dialog opens once more without one.
  bool Execute(HWND owner);

  std::wstring FileName;

  static Outcome RunSystemDialog(OPENFILENAMEW& dialog);

 private:
  Outcome RunOnce(HWND owner);
  Runner runner_;
};

}  // namespace marbelo::win
