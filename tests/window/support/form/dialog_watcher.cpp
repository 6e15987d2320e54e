/*
 * A background thread, started in the constructor, repeatedly looks for this process's visible
 * #32770 windows and answers each one as a user would. For each it records a SeenDialog under
 * mutex_, which also guards the queue of save-dialog names that tests push from their own thread.
 * A save dialog is known by a visible file-name field. The watcher first waits until the dialog's
 * thread has taken what was queued when the dialog appeared, then reads the offered name and types
 * the next queued name or cancels. Other dialogs are read as message boxes and dismissed with OK.
 * The destructor sets stop_ and joins the thread.
 */
#include "tests/window/support/form/dialog_watcher.h"

#include <chrono>

#include "tests/window/support/form/program_controls.h"
#include "tests/support/poll.h"

namespace marbelo::test {
namespace {

struct Found {
  DWORD process;
  std::vector<HWND> dialogs;
};

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<Found*>(param);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  // Class names are compared exactly. 16 characters hold "#32770" and "TForm1", and a longer name
  // is truncated, so it cannot match either.
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  // #32770 is the system dialog class, shared by message boxes and the common file dialogs.
  if (process == found->process && ::IsWindowVisible(window) && std::wstring(className) == L"#32770") {
    found->dialogs.push_back(window);
  }
  // Returning TRUE keeps enumerating, so every matching top-level window is collected.
  return TRUE;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM param) {
  // The first icon static ends the enumeration. STM_GETICON returns the handle the box displays,
  // which is compared later with the shared system icons.
  if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    *reinterpret_cast<HICON*>(param) = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindVisibleForm(HWND window, LPARAM param) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  // Only a visible TForm1 of this process counts. The first one found ends the search.
  if (process == ::GetCurrentProcessId() && std::wstring(className) == L"TForm1" && ::IsWindowVisible(window)) {
    *reinterpret_cast<bool*>(param) = true;
    return FALSE;
  }
  return TRUE;
}

bool AnyFormVisible() {
  bool visible = false;
  ::EnumWindows(FindVisibleForm, reinterpret_cast<LPARAM>(&visible));
  return visible;
}

}  // namespace

std::vector<HWND> VisibleDialogsOf(DWORD process) {
  Found found{process, {}};
  ::EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&found));
  return found.dialogs;
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // One extra slot holds the NUL that GetWindowTextW writes. The string is then cut to the copied
  // count, so a failed copy (0) or shrunken text leaves no trailing NULs.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

// thread_ is the last member declared, so everything Watch uses is constructed before the thread
// starts.
DialogWatcher::DialogWatcher(ThreadMessages& dialogThread)
    : dialogThread_(dialogThread), thread_([this] { Watch(); }) {}

DialogWatcher::~DialogWatcher() {
  // stop_ is atomic, and Watch checks it around each poll, so join returns once the current waits
  // end.
  stop_ = true;
  thread_.join();
}

void DialogWatcher::AnswerSaveDialog(std::wstring fileName) {
  std::lock_guard lock(mutex_);
  saveAnswers_.push_back(std::move(fileName));
}

std::vector<SeenDialog> DialogWatcher::Seen() {
  std::lock_guard lock(mutex_);
  return seen_;
}

void DialogWatcher::Clear() {
  std::lock_guard lock(mutex_);
  seen_.clear();
  saveAnswers_.clear();
}

void DialogWatcher::Watch() {
  std::vector<HWND> dialogs;
  // The predicate also refreshes `dialogs`, so after a successful poll the loop walks exactly what
  // the last look found. Returning true on stop_ ends the wait early.
  const auto showsOrEnds = [&] {
    dialogs = VisibleDialogsOf(::GetCurrentProcessId());
    return stop_ || !dialogs.empty();
  };
  while (!stop_) {
    // A timeout with nothing shown simply loops to look again.
    if (!PollUntil(showsOrEnds, std::chrono::seconds(1)) || stop_) continue;
    for (HWND dialog : dialogs) {
      Answer(dialog);
      // Wait for it to go, so it is answered once.
      PollUntil([dialog] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }, std::chrono::seconds(5));
    }
  }
}

void DialogWatcher::Answer(HWND dialog) {
  SeenDialog seen;
  seen.formVisible = AnyFormVisible();
  seen.caption = WindowText(dialog);
  if (HWND name = SaveDialogNameField(dialog)) {
    // The dialog has filled in its fields once it has taken what was queued for it as it showed.
    const long marker = dialogThread_.PostMarker(dialog);
    // A dialog closed meanwhile also ends the wait, and the reads below then give empty text.
    PollUntil([&] { return dialogThread_.Taken(marker) || !::IsWindow(dialog); }, std::chrono::seconds(5));
    seen.saveDialog = true;
    seen.offeredName = WindowText(name);
    std::wstring answer;
    {
      std::lock_guard lock(mutex_);
      // An empty queue leaves the answer empty, the same as CancelSaveDialog, so an unexpected
      // save dialog is cancelled.
      if (!saveAnswers_.empty()) {
        answer = saveAnswers_.front();
        saveAnswers_.pop_front();
      }
    }
    {
      std::lock_guard lock(mutex_);
      // The dialog is recorded before the click is posted, so it is already in Seen by the time it
      // closes.
      seen_.push_back(seen);
    }
    if (answer.empty()) {
      ClickDialogButton(dialog, IDCANCEL);
      return;
    }
    ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
    ClickDialogButton(dialog, IDOK);
    return;
  }
  seen.text = MessageBoxText(dialog);
  HICON icon = nullptr;
  ::EnumChildWindows(dialog, FindIcon, reinterpret_cast<LPARAM>(&icon));
  // LoadIconW with a null instance returns the shared system icon, the handle a message box shows,
  // so handle equality tells the box's kind. Without an icon, both flags stay false.
  seen.errorIcon = icon && icon == ::LoadIconW(nullptr, IDI_ERROR);
  seen.informationIcon = icon && icon == ::LoadIconW(nullptr, IDI_INFORMATION);
  {
    std::lock_guard lock(mutex_);
    seen_.push_back(seen);
  }
  ClickDialogButton(dialog, IDOK);
}

}  // namespace marbelo::test
