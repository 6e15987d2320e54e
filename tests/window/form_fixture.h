#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "dialog_watcher.h"
#include "window/application.h"
#include "win32/com_ptr.h"
#include "window/unit1.h"

namespace marbelo::test {

// The main window built in this process, with a second thread answering its
// dialogs. The clipboard is emptied first unless a test puts text there.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void CreateForm();
  // Creates the form and gives it its first show, as the program starts.
  void ShowForm();
  // Dispatches what is queued, as the program's loop does; notes a quit request.
  void Pump();
  // Dispatches as the loop does until `done` holds; false after the deadline.
  template <typename Done>
  bool PumpUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Pump();
    }
    return true;
  }
  // The window's own client point of a control's rectangle centre.
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  win::ComApartment com_;  // as the program's main routine has it, for the accessible objects
  std::unique_ptr<win::TApplication> app_;
  std::unique_ptr<win::TForm1> form_;
  DialogWatcher dialogs_;
  bool quitPosted_ = false;
};

void SetClipboardText(const std::wstring& text);
void EmptyClipboardNow();

// A fresh folder of the test's own, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace marbelo::test
