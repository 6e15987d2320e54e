// The window menu and the drag: no menu from the keyboard or a right-click,
// the task-bar entry's menu with restore, minimize and close only, the
// shared default menu untouched, and the strip still dragging the window
// under a real pointer.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/window/support/form/form_fixture.h"
#include "tests/support/poll.h"
#include "tests/window/support/form/thread_messages.h"

namespace marbelo::test {
namespace {

using namespace std::chrono_literals;

// What the task bar sends a window for its entry's menu, at a point on the screen.
constexpr UINT kPopupSystemMenu = 0x0313;

BOOL CALLBACK CollectMenus(HWND window, LPARAM param) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (process == ::GetCurrentProcessId() && ::IsWindowVisible(window) && std::wstring(className) == L"#32768") {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  }
  return TRUE;
}

// Closes every popup menu this process shows, from a second thread, and
// records the commands each offered (separators left out) before it closes it.
class MenuWatcher {
 public:
  MenuWatcher() : thread_([this] { Watch(); }) {}
  ~MenuWatcher() {
    stop_ = true;
    thread_.join();
  }
  MenuWatcher(const MenuWatcher&) = delete;
  MenuWatcher& operator=(const MenuWatcher&) = delete;

  std::vector<std::vector<UINT>> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Watch() {
    std::vector<HWND> menus;
    const auto showsOrEnds = [&] {
      menus.clear();
      ::EnumWindows(CollectMenus, reinterpret_cast<LPARAM>(&menus));
      return stop_ || !menus.empty();
    };
    while (!stop_) {
      if (!PollUntil(showsOrEnds, 1s) || stop_) continue;
      for (HWND window : menus) {
        const auto menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        std::vector<UINT> commands;
        for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
          const UINT id = ::GetMenuItemID(menu, i);
          if (id != 0) commands.push_back(id);
        }
        {
          std::lock_guard lock(mutex_);
          seen_.push_back(commands);
        }
        // Esc closes it; asked again should a key be lost while the menu comes up.
        const auto closed = [window] { return !::IsWindow(window) || !::IsWindowVisible(window); };
        for (int attempt = 0; attempt < 5 && !closed(); ++attempt) {
          ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
          PollUntil(closed, 200ms);
        }
      }
    }
  }

  std::mutex mutex_;
  std::vector<std::vector<UINT>> seen_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The real pointer, through the system's input queue, driven from a second
// thread: each event is sent once the window's thread has taken the one before.
class Pointer {
 public:
  explicit Pointer(const ThreadMessages& window) : window_(window) {}

  // The pointer at `at`, once the window's thread has taken a mouse message there.
  void MoveTo(POINT at) {
    ::SetCursorPos(at.x, at.y);
    Send(MOUSEEVENTF_MOVE);
    EXPECT_TRUE(PollUntil([&] { return SamePoint(window_.LastPointer(), at); }, 5s)) << "the pointer did not arrive";
  }
  // A button going down or up, once the window's thread has taken it (on the strip or, dragging, in the window).
  void Button(DWORD flags, UINT message, UINT nonClientMessage) {
    const int before = window_.Count(message) + window_.Count(nonClientMessage);
    Send(flags);
    EXPECT_TRUE(PollUntil([&] { return window_.Count(message) + window_.Count(nonClientMessage) > before; }, 5s))
        << "the window did not take the button";
  }

 private:
  static void Send(DWORD flags) {
    INPUT event{};
    event.type = INPUT_MOUSE;
    event.mi.dwFlags = flags;
    ::SendInput(1, &event, sizeof event);
  }
  const ThreadMessages& window_;
};

class WindowMenuTest : public FormTest {
 protected:
  // Moves the pointer from a second thread while this one pumps: a drag's
  // or a click's own loop runs on the window's thread meanwhile. Once the
  // pointer is done, what its events led to is dispatched too.
  template <typename Moves>
  void WithThePointer(Moves moves) {
    std::atomic<bool> done{false};
    std::thread pointer([&] {
      Pointer hand(messages_);
      moves(hand);
      done = true;
    });
    while (!done) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      Pump();
    }
    pointer.join();
    Pump();
  }
  // The task-bar entry's menu at the strip, and then until it has closed again.
  void OpenTheEntrysMenu() {
    const POINT at = StripOnScreen();
    ::PostMessageW(form_->Handle(), kPopupSystemMenu, 0, MAKELPARAM(at.x, at.y));
    // The menu's own loop runs inside the dispatch, until the watcher has closed it.
    ASSERT_TRUE(PumpUntil([&] { return !menus_.Seen().empty(); })) << "the entry's menu did not show";
    Pump();
  }
  POINT StripOnScreen() {
    RECT window;
    ::GetWindowRect(form_->Handle(), &window);
    return {window.left + 140, window.top + 11};  // the bare strip between the two labels
  }
  MenuWatcher menus_;
};

bool HasCommand(HMENU menu, UINT command) { return ::GetMenuState(menu, command, MF_BYCOMMAND) != UINT(-1); }

TEST_F(WindowMenuTest, TheTaskBarEntrysMenuOffersRestoreMinimizeAndCloseOnly) {
  ShowForm();
  OpenTheEntrysMenu();
  const auto seen = menus_.Seen();
  ASSERT_EQ(seen.size(), 1u) << "the entry's menu did not show";
  EXPECT_EQ(seen[0], (std::vector<UINT>{SC_RESTORE, SC_MINIMIZE, SC_CLOSE}));

  // Afterwards Move is back in the window's own menu, so that the strip drags,
  // and the menu every other window starts from still has all its commands.
  EXPECT_TRUE(HasCommand(::GetSystemMenu(form_->Handle(), FALSE), SC_MOVE));
  win::UniqueWindow other(::CreateWindowExW(0, L"Static", L"other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                            nullptr, nullptr, nullptr));
  ASSERT_TRUE(other);
  const HMENU standard = ::GetSystemMenu(other.get(), FALSE);
  for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}) {
    EXPECT_TRUE(HasCommand(standard, command)) << "the default menu lost command " << std::hex << command;
  }
}

TEST_F(WindowMenuTest, NeitherAltSpaceNorARightClickOpensAMenu) {
  ShowForm();
  const HWND form = form_->Handle();
  const POINT at = StripOnScreen();
  // Each menu would open inside the dispatch of what asks for it, and be
  // seen there: once all that is queued is dispatched, none did.
  // Alt+Space in the focused field, as the keyboard sends it.
  ::PostMessageW(::GetFocus(), WM_SYSKEYDOWN, VK_SPACE, 0x20390001);
  ::PostMessageW(::GetFocus(), WM_SYSKEYUP, VK_SPACE, 0xE0390001);
  Pump();
  EXPECT_EQ(menus_.Seen().size(), 0u) << "Alt+Space opened a menu";
  // The system command itself, however it comes.
  ::PostMessageW(form, WM_SYSCOMMAND, SC_KEYMENU, L' ');
  Pump();
  const std::size_t before = menus_.Seen().size();
  EXPECT_EQ(before, 0u) << "SC_KEYMENU opened a menu";
  // A right-click on the strip with the real pointer, the menu request it
  // leads to, and the keyboard's context-menu key.
  WithThePointer([at](Pointer& pointer) {
    pointer.MoveTo(at);
    pointer.Button(MOUSEEVENTF_RIGHTDOWN, WM_RBUTTONDOWN, WM_NCRBUTTONDOWN);
    pointer.Button(MOUSEEVENTF_RIGHTUP, WM_RBUTTONUP, WM_NCRBUTTONUP);
  });
  ::PostMessageW(form, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form), MAKELPARAM(at.x, at.y));
  ::PostMessageW(form, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form), -1);
  Pump();
  EXPECT_EQ(menus_.Seen().size(), before) << "a right-click opened a menu";
  EXPECT_EQ(form_->FormCloseRuns(), 0);
}

TEST_F(WindowMenuTest, TheStripDragsTheWindowUnderARealPointerAlsoAfterTheMenuShowed) {
  ShowForm();
  // The entry's menu first: Move must be back when it has closed.
  OpenTheEntrysMenu();
  ASSERT_EQ(menus_.Seen().size(), 1u);

  RECT before, after;
  ::GetWindowRect(form_->Handle(), &before);
  const POINT from = StripOnScreen();
  WithThePointer([from](Pointer& pointer) {
    pointer.MoveTo(from);
    pointer.Button(MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN);
    for (int step = 1; step <= 10; ++step) pointer.MoveTo({from.x + 6 * step, from.y + 4 * step});
    pointer.Button(MOUSEEVENTF_LEFTUP, WM_LBUTTONUP, WM_NCLBUTTONUP);
  });
  ::GetWindowRect(form_->Handle(), &after);
  EXPECT_EQ(after.left - before.left, 60);
  EXPECT_EQ(after.top - before.top, 40);
  EXPECT_EQ(after.right - after.left, 488);
}

}  // namespace
}  // namespace marbelo::test
