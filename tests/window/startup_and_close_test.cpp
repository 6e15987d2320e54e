/*
 * Checks the form's starting texts, first placement, show commands, focus after restore, Tab
 * order, selection on focus, the derived application title, the close and log-off paths, the
 * teardown order, and how the real program starts and ends. The in-process tests build TForm1
 * through the fixture's CreateForm or ShowForm and drive it with sent or posted messages followed
 * by Pump. Tests that loop reset form_ before app_ on each pass, so every case starts from a fresh
 * form. The Program tests start the executable in a process of its own through ProgramProcess,
 * post messages across and judge it by its exit code.
 */
#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/program_controls.h"
#include "tests/window/support/form/program_process.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <vector>

namespace marbelo::test {
namespace {

using win::TApplication;

// The index must name an existing item: the length asked for first sizes the buffer.
std::wstring ComboItem(HWND combo, int index) {
  const auto length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // One extra unit for the terminating null that CB_GETLBTEXT writes after the text.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // Drops that null again, so the text compares equal to a plain literal.
  text.resize(static_cast<std::size_t>(length));
  return text;
}

class StartupTest : public FormTest {};

TEST_F(StartupTest, FieldsStartWithTheirStoredTextsAndNoCheckRuns) {
  CreateForm();
  EXPECT_EQ(form_->EditURL().Text(), L"");
  EXPECT_EQ(form_->EditBegin().Text(), L"0");
  EXPECT_EQ(form_->EditEnd().Text(), L"");
  EXPECT_EQ(form_->EditZero().Text(), L"#");
  EXPECT_EQ(form_->EditExt().Text(), L"");
  EXPECT_EQ(form_->SubjCaption(), L"");
  EXPECT_EQ(form_->Gauge1().Progress(), 0);
  EXPECT_EQ(form_->Gauge1().MaxValue(), 100);
  // Zero runs means that filling in the stored texts did not reach the change handler, so no
  // number check ran at startup.
  EXPECT_EQ(form_->ChangeHandlerRuns(), 0);
  ASSERT_NE(form_->Lines(), nullptr);
  EXPECT_EQ(form_->Lines()->Count(), 0u);

  const HWND combo = form_->EditExt().Window();
  ASSERT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
  const wchar_t* items[] = {L".jpg", L".gpeg", L".gif", L".bmp"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ComboItem(combo, i), items[i]);
  // CB_ERR means no item is selected, even though the list holds four.
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  RECT comboBox;
  ::GetWindowRect(combo, &comboBox);
  EXPECT_EQ(comboBox.bottom - comboBox.top, 21);
}

TEST_F(StartupTest, FirstShowCentresOnTheVirtualScreenAndFocusesEditEnd) {
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
  RECT client, window;
  ::GetClientRect(form_->Handle(), &client);
  ::GetWindowRect(form_->Handle(), &window);
  EXPECT_EQ(client.right, 488);
  EXPECT_EQ(client.bottom, 136);
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // With a 1920-pixel virtual screen the left edge is (1920 - 488) / 2 = 716; on a screen narrower
  // than the window the difference goes negative and max clamps it to 0.
  EXPECT_EQ(window.left, std::max(0, (width - 488) / 2));
  EXPECT_EQ(window.top, std::max(0, (height - 136) / 2));
  // The window and client widths are equal only because the window has no frame.
  EXPECT_EQ(window.right - window.left, 488) << "no frame: the whole window is client area";
  EXPECT_EQ(::GetFocus(), form_->EditEnd().Window());
  EXPECT_FALSE(::GetWindowLongW(form_->Handle(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX));
}

TEST_F(StartupTest, OnlyMinimizedWithoutActivationStartsMinimizedAndOnlyMaximizedMaximizes) {
  struct Request {
    int command;
    const char* name;
  };
  const Request requests[] = {{SW_HIDE, "SW_HIDE"},
                              {SW_SHOWNORMAL, "SW_SHOWNORMAL"},
                              {SW_SHOWMINIMIZED, "SW_SHOWMINIMIZED"},
                              {SW_SHOWMAXIMIZED, "SW_SHOWMAXIMIZED"},
                              {SW_SHOWNOACTIVATE, "SW_SHOWNOACTIVATE"},
                              {SW_SHOW, "SW_SHOW"},
                              {SW_MINIMIZE, "SW_MINIMIZE"},
                              {SW_SHOWMINNOACTIVE, "SW_SHOWMINNOACTIVE"},
                              {SW_SHOWNA, "SW_SHOWNA"},
                              {SW_RESTORE, "SW_RESTORE"},
                              {SW_SHOWDEFAULT, "SW_SHOWDEFAULT"},
                              {SW_FORCEMINIMIZE, "SW_FORCEMINIMIZE"}};
  // Each of the twelve commands leaves the window visible, SW_HIDE included. Only
  // SW_SHOWMINNOACTIVE leaves it minimized, and only SW_SHOWMAXIMIZED leaves it maximized.
  for (const Request& request : requests) {
    CreateForm();
    form_->Show(request.command);
    Pump();
    const HWND form = form_->Handle();
    EXPECT_TRUE(::IsWindowVisible(form)) << request.name;
    EXPECT_EQ(::IsIconic(form) != 0, request.command == SW_SHOWMINNOACTIVE) << request.name;
    EXPECT_EQ(::IsZoomed(form) != 0, request.command == SW_SHOWMAXIMIZED) << request.name;
    // Size and focus are checked only in the normal state, because a minimized or maximized window
    // has a different client area.
    if (!::IsIconic(form) && !::IsZoomed(form)) {
      RECT client;
      ::GetClientRect(form, &client);
      EXPECT_EQ(client.right, 488) << request.name;
      EXPECT_EQ(client.bottom, 136) << request.name;
      EXPECT_EQ(::GetFocus(), form_->EditEnd().Window()) << request.name;
    }
    // The form goes before the application, and Pump flushes the teardown messages before the next
    // command builds a new form.
    form_.reset();
    app_.reset();
    Pump();
  }
}

TEST_F(StartupTest, AfterAMinimizedStartWhateverRestoresTheWindowLeavesTheFocusInEditEnd) {
  struct Way {
    const char* name;
    void (*restore)(HWND form);
  };
  const Way ways[] = {
      {"the restore command", [](HWND form) { ::SendMessageW(form, WM_SYSCOMMAND, SC_RESTORE, 0); }},
      {"activation, then restore",
       [](HWND form) {
         ::SetForegroundWindow(form);
         ::ShowWindow(form, SW_RESTORE);
       }},
      {"restore, then the focus to the window itself",
       [](HWND form) {
         ::ShowWindow(form, SW_RESTORE);
         ::SetFocus(form);
       }},
  };
  // Each way starts from a new form shown minimized without activation, and each must end with the
  // focus in EditEnd.
  for (const Way& way : ways) {
    CreateForm();
    form_->Show(SW_SHOWMINNOACTIVE);
    Pump();
    ASSERT_TRUE(::IsIconic(form_->Handle()));
    way.restore(form_->Handle());
    Pump();
    EXPECT_FALSE(::IsIconic(form_->Handle())) << way.name;
    EXPECT_EQ(::GetFocus(), form_->EditEnd().Window()) << way.name;
    form_.reset();
    app_.reset();
    Pump();
  }
}

// Maps the edit inside a combo box to the combo box itself, so that focus compares with the
// field's window. Sixteen units hold "ComboBox" and its null.
HWND FocusedField(HWND focus) {
  // The combo box's own edit takes the focus for it.
  wchar_t className[16] = {};
  ::GetClassNameW(::GetParent(focus), className, 16);
  return std::wstring(className) == L"ComboBox" ? ::GetParent(focus) : focus;
}

TEST_F(StartupTest, TabCyclesThroughTheFiveFieldsAndShiftTabGoesBack) {
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
  // The Tab order starts at EditEnd, the field that holds the focus after the first show.
  const HWND order[] = {form_->EditEnd().Window(), form_->EditBegin().Window(), form_->EditURL().Window(),
                        form_->EditZero().Window(), form_->EditExt().Window()};
  auto pressTab = [&](bool shift) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // Shift is set in the thread's keyboard state because the dialog navigation reads the key
    // state, not the message.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    Pump();
  };
  for (int step = 1; step <= 5; ++step) {
    pressTab(false);
    // step % 5 walks forward: step 1 is EditBegin, and step 5 wraps round to EditEnd.
    EXPECT_EQ(FocusedField(::GetFocus()), order[step % 5]) << "Tab " << step;
  }
  for (int step = 1; step <= 5; ++step) {
    pressTab(true);
    // (5 - step) % 5 walks backward: step 1 is EditExt (index 4), and step 5 is EditEnd (index 0).
    EXPECT_EQ(FocusedField(::GetFocus()), order[(5 - step) % 5]) << "Shift+Tab " << step;
  }
  // A last plain Tab leaves Shift released in the keyboard state for whatever runs next.
  pressTab(false);
}

TEST_F(StartupTest, KeyboardFocusSelectsTheWholeText) {
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
  ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_TAB, 0);  // to EditBegin, which holds "0"
  Pump();
  // The start values are the reverse of the expected ones, so a call that wrote nothing cannot
  // pass.
  DWORD start = 1, end = 0;
  ::SendMessageW(form_->EditBegin().Window(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
}

struct TitleCase {
  const wchar_t* path;
  const wchar_t* title;
};

TEST(ApplicationTitle, IsTheFileNameBeforeItsFirstDotInLowerCaseAfterTheFirstLetter) {
  const TitleCase cases[] = {
      {L"C:\\Tools\\Marbelo.exe", L"Marbelo"},
      {L"C:\\Tools\\MARBELO.EXE", L"Marbelo"},
      {L"C:\\Tools\\marbelo.exe", L"marbelo"},
      {L"C:\\Tools\\Mar.belo.v2.exe", L"Mar"},
      {L"C:\\my.tools\\Marbelo", L"Marbelo"},
      {L"\\\\server\\share\\ПРОГРАММА.exe", L"Программа"},
      {L"C:\\Tools\\x.exe", L"x"},
  };
  // By these cases, the cut is at the first dot of the file name only, a dot in a folder name does
  // not count, the first letter keeps its case, the rest becomes lower case, and Cyrillic letters
  // follow the same rule.
  for (const TitleCase& c : cases) EXPECT_EQ(TApplication::DeriveTitle(c.path), c.title) << c.path;
}

class CloseTest : public FormTest {};

TEST_F(CloseTest, CloseMessageAndTaskBarCloseRunFormCloseOnceAndRequestTheEnd) {
  // 0 sends WM_CLOSE and 1 sends the task-bar SC_CLOSE command; both must act alike.
  for (UINT how : {0u, 1u}) {
    CreateForm();
    form_->Show(SW_SHOWNORMAL);
    Pump();
    // Cleared for each pass, so the quit request seen must come from this close.
    quitPosted_ = false;
    if (how == 0) {
      ::SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
    } else {
      ::SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    Pump();
    EXPECT_EQ(form_->FormCloseRuns(), 1) << how;
    // Lines is released by FormClose, so null here shows that FormClose ran.
    EXPECT_EQ(form_->Lines(), nullptr) << how;
    EXPECT_TRUE(quitPosted_) << how;
    EXPECT_TRUE(::IsWindowVisible(form_->Handle())) << "stays until the end destroys it";
    form_.reset();
    app_.reset();
  }
}

TEST_F(CloseTest, LogOffEndsTheLoopWithoutFormClose) {
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
  // TRUE lets the session end; WM_ENDSESSION with TRUE must then set the application's end flag
  // without running FormClose.
  EXPECT_EQ(::SendMessageW(form_->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
  ::SendMessageW(form_->Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(app_->Terminated());
  app_->Run();  // returns at once: the end flag is set
  EXPECT_EQ(form_->FormCloseRuns(), 0);
  // Lines still present confirms that FormClose did not run on log-off.
  EXPECT_NE(form_->Lines(), nullptr);
}

// The objects that own a window's handlers or subclass cannot be copied: a
// copy would run them for a window it does not own.
static_assert(!std::is_copy_constructible_v<win::EditField> && !std::is_copy_assignable_v<win::EditField>);
static_assert(!std::is_copy_constructible_v<win::Spinner> && !std::is_copy_assignable_v<win::Spinner>);
static_assert(!std::is_copy_constructible_v<win::ComboAutoComplete> &&
              !std::is_copy_assignable_v<win::ComboAutoComplete>);
static_assert(!std::is_copy_constructible_v<win::FlatComboFrame> && !std::is_copy_assignable_v<win::FlatComboFrame>);

// Whether a handler that EditURL owns still existed each time one of the
// watched windows was destroyed.
struct TeardownWatch {
  // Expires once EditURL's handler, which holds the last strong reference, is destroyed.
  std::weak_ptr<int> handler;
  std::vector<bool> handlerAlive;
};

LRESULT CALLBACK WatchDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  auto* watch = reinterpret_cast<TeardownWatch*>(data);
  // Records at WM_DESTROY whether the handler still exists as this window goes.
  if (message == WM_DESTROY) watch->handlerAlive.push_back(!watch->handler.expired());
  // WM_NCDESTROY is the last message a window gets, so the subclass is removed there and never
  // outlives the window.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, WatchDestroy, id);
  return ::DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(CloseTest, TheWindowsAreDestroyedBeforeTheObjectsTheirMessagesReach) {
  ShowForm();
  auto token = std::make_shared<int>(0);
  TeardownWatch watch{token, {}};
  form_->EditURL().BindChange([token] {});
  token.reset();  // EditURL's handler holds the last reference now
  const HWND windows[] = {form_->Handle(), form_->Panel1(), form_->Panel2(), form_->EditExt().Window()};
  for (HWND window : windows)
    ASSERT_TRUE(::SetWindowSubclass(window, WatchDestroy, 1, reinterpret_cast<DWORD_PTR>(&watch)));
  form_.reset();
  // All four windows must have been destroyed while the handler was still alive.
  EXPECT_EQ(watch.handlerAlive, std::vector<bool>(std::size(windows), true));
  EXPECT_TRUE(watch.handler.expired()) << "the form's members are gone after it";
}

TEST(Program, EndsWithExitCodeZeroOnACloseMessageAndOnTheTaskBarClose) {
  // An empty clipboard gives the start nothing to pre-fill from, so no box comes before the
  // window.
  EmptyClipboardNow();
  for (bool taskBar : {false, true}) {
    ProgramProcess program;
    const HWND window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // The window text is the title that DeriveTitle makes from the executable's file name.
    EXPECT_EQ(WindowText(window), L"Marbelo") << "the task-bar entry shows the application title";
    if (taskBar) {
      ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(program.WaitForExit(), 0u) << (taskBar ? "task-bar close" : "close message");
  }
}

TEST(Program, HonoursAMinimizedOrMaximizedStartRequestAndCentresWhenRestored) {
  EmptyClipboardNow();
  {
    ProgramProcess program(SW_SHOWMINNOACTIVE);
    const HWND window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::IsIconic(window));
    ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(PollUntil([&] { return !::IsIconic(window); }, std::chrono::seconds(5))) << "restored";
    // The window system leaves the minimized place only after it has said the window is no longer
    // minimized: the restored place is waited for, and then must be the centre.
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The same centre as in the in-process test, clamped at 0 on a narrow screen.
    const LONG centreLeft = std::max(0, (width - 488) / 2), centreTop = std::max(0, (height - 136) / 2);
    RECT place{};
    // The result is not checked here; the two expectations below report the last place read.
    PollUntil(
        [&] {
          ::GetWindowRect(window, &place);
          return place.left == centreLeft && place.top == centreTop;
        },
        std::chrono::seconds(5));
    EXPECT_EQ(place.left, centreLeft);
    EXPECT_EQ(place.top, centreTop);
    // The focus comes to EditEnd, the first field on the panel, once the restore is through.
    const HWND editEnd = FindControls(window).fields.at(0);
    const auto focus = [&] {
      GUITHREADINFO gui{};
      gui.cbSize = sizeof gui;
      // GetFocus sees only the calling thread, so the other process's focus is read through its
      // GUI thread information; on failure the lambda yields null.
      return ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &gui) ? gui.hwndFocus : nullptr;
    };
    EXPECT_TRUE(PollUntil([&] { return focus() == editEnd; }, std::chrono::seconds(5)))
        << "focus on " << focus() << ", EditEnd is " << editEnd;
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
  }
  {
    ProgramProcess program(SW_SHOWMAXIMIZED);
    const HWND window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::IsZoomed(window));
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(), 0u);
  }
}

}  // namespace
}  // namespace marbelo::test
