#pragma once
#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/window/support/form/thread_messages.h"

namespace marbelo::test {

// A dialog or message box the program showed, as the user saw it.
struct SeenDialog {
  bool saveDialog = false;
  std::wstring caption;
  std::wstring text;         // a message box's text
  std::wstring offeredName;  // the name a save dialog offered
  bool errorIcon = false;
  bool informationIcon = false;
  // Whether a main window (class TForm1) of this process was visible at the
  // moment the dialog was seen.
  bool formVisible = false;
};

// Answers the program's modal dialogs from a second thread, as a user would:
// message boxes with OK, save dialogs with the next queued name (an empty
// name cancels). Records everything it saw. `dialogThread` is what the
// thread that shows the dialogs takes from its queue.
class DialogWatcher {
 public:
  explicit DialogWatcher(ThreadMessages& dialogThread);
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  void AnswerSaveDialog(std::wstring fileName);
  void CancelSaveDialog() { AnswerSaveDialog(L""); }
  std::vector<SeenDialog> Seen();
  void Clear();

 private:
  void Watch();
  void Answer(HWND dialog);

  ThreadMessages& dialogThread_;
  std::mutex mutex_;
  std::deque<std::wstring> saveAnswers_;
  std::vector<SeenDialog> seen_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The visible dialogs and message boxes of a process.
std::vector<HWND> VisibleDialogsOf(DWORD process);

// The text of a window, by the system's own call.
std::wstring WindowText(HWND window);

}  // namespace marbelo::test
