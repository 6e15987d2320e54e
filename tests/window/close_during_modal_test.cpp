// A close request that reaches the real program while its save dialog or a
// message box is open, as the task-bar entry, another program or a log-off
// sends it: the program ends with exit code 0 once the box or dialog is
// closed, and writes no page after the close has run.
#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/program_controls.h"
#include "tests/window/support/form/program_process.h"
#include "tests/support/page_frame.h"
#include "tests/window/support/form/window_messages.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

// The program, started with EditEnd set to `last` so that a page can be built.
class RunningProgram {
 public:
  explicit RunningProgram(const wchar_t* last) {
    form_ = program_.WaitForWindow();
    if (!form_) return;
    ::GetWindowThreadProcessId(form_, &process_);
    controls_ = FindControls(form_);
    if (controls_.fields.size() == 5) {
      DWORD_PTR result = 0;
      ::SendMessageTimeoutW(controls_.fields[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(last), SMTO_NORMAL, 5000,
                            &result);
    }
  }
  bool Ready() const { return form_ && controls_.fields.size() == 5; }

  // Clicks "[ Создать ]" and gives its save dialog once it shows, or null.
  HWND OpenSaveDialog() {
    ClickCreateButton(controls_);
    const HWND dialog = WaitForDialogOf(process_);
    return dialog && SaveDialogNameField(dialog) ? dialog : nullptr;
  }

  // The close request, handled by the time this returns.
  void RequestClose() {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(form_, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &result);
  }

  bool clipboardEmptied_ = (EmptyClipboardNow(), true);  // before the start: nothing to pre-fill
  ProgramProcess program_;
  HWND form_ = nullptr;
  DWORD process_ = 0;
  ProgramControls controls_;
};

TEST(ProgramCloseRequest, DuringTheSaveDialogEndsTheProgramAndWritesNoPage) {
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "a name confirmed after the close request" : "the dialog cancelled after it");
    ScratchFolder folder;
    const fs::path chosen = folder.Path() / L"page.htm";
    RunningProgram program(L"3");
    ASSERT_TRUE(program.Ready());
    const HWND dialog = program.OpenSaveDialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog";

    program.RequestClose();
    // The dialog may close on its own once the end is requested; else the user answers it.
    if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
      if (HWND name = SaveDialogNameField(dialog); name && confirm) {
        ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
      }
      ClickDialogButton(dialog, confirm ? IDOK : IDCANCEL);
    }
    EXPECT_EQ(program.program_.WaitForExit(), 0u);
    EXPECT_TRUE(fs::is_empty(folder.Path())) << "a page or a part of one was written after the close";
  }
}

TEST(ProgramCloseRequest, DuringTheSuccessBoxEndsTheProgramAndKeepsTheWholePage) {
  ScratchFolder folder;
  const fs::path chosen = folder.Path() / L"page.htm";
  RunningProgram program(L"2");
  ASSERT_TRUE(program.Ready());
  const HWND dialog = program.OpenSaveDialog();
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  ::SendMessageW(SaveDialogNameField(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
  ClickDialogButton(dialog, IDOK);
  ASSERT_TRUE(WaitUntilGone(dialog));

  const HWND box = WaitForDialogOf(program.process_);
  ASSERT_NE(box, nullptr) << "no success box";
  EXPECT_EQ(MessageBoxText(box), kSuccess);
  program.RequestClose();
  if (::IsWindow(box) && ::IsWindowVisible(box)) ClickDialogButton(box, IDOK);
  EXPECT_EQ(program.program_.WaitForExit(), 0u);
  // First 0, last 2, one digit, no folder and no extension.
  EXPECT_EQ(ReadWholeFile(chosen), Page(PageLink("0", "0") + PageLink("1", "1") + PageLink("2", "2")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1)
      << "nothing beside the page";
}

TEST(ProgramCloseRequest, DuringTheBadNumberBoxEndsTheProgram) {
  RunningProgram program(L"");
  ASSERT_TRUE(program.Ready());
  ::PostMessageW(program.controls_.fields[1], WM_CHAR, L'z', 1);  // EditBegin: "0z" is no number
  const HWND box = WaitForDialogOf(program.process_);
  ASSERT_NE(box, nullptr) << "no box for the bad number";
  EXPECT_EQ(MessageBoxText(box), kBadNumber);
  program.RequestClose();
  if (::IsWindow(box) && ::IsWindowVisible(box)) ClickDialogButton(box, IDOK);
  EXPECT_EQ(program.program_.WaitForExit(), 0u);
}

}  // namespace
}  // namespace marbelo::test
