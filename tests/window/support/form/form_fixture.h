#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/window/support/form/dialog_watcher.h"
#include "tests/window/support/form/thread_messages.h"
#include "tests/support/poll.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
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
  bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return PollUntil(done, limit, [this] {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      Pump();
    });
  }
  // The window's own client point of a control's rectangle centre.
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  win::ComApartment com_;  // as the program's main routine has it, for the accessible objects
  std::unique_ptr<win::TApplication> app_;
  std::unique_ptr<win::TForm1> form_;
  ThreadMessages messages_;  // what this thread, the window's, takes from its queue
  DialogWatcher dialogs_{messages_};
  bool quitPosted_ = false;
};

void SetClipboardText(const std::wstring& text);
void EmptyClipboardNow();

}  // namespace marbelo::test
