// The controls as a user meets them: where each goes when the window grows,
// a long address in the address field, and the painted button under a real
// mouse pointer.
#include <windows.h>

#include <array>
#include <string>

#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/screen_pixels.h"
#include "window/layout/control_table.h"

namespace marbelo::test {
namespace {

using win::Control;

class ControlBehaviourTest : public FormTest {};

// How far each edge of a control moves when its parent grows by (dx, dy),
// in parts of dx (left, right) and dy (top, bottom): the anchors of the
// window's design. Every control not named here keeps its place and size.
struct Follows {
  Control control;
  int left, top, right, bottom;
};
constexpr Follows kAnchored[] = {
    {Control::Bevel1, 0, 0, 1, 0},  // along the top
    {Control::Panel1, 0, 0, 1, 1},  // the rest of the window
    {Control::Gauge1, 0, 1, 1, 1},  // along Panel1's bottom
    {Control::Panel2, 1, 0, 1, 0},  // in the top-right corner
};

TEST_F(ControlBehaviourTest, AsTheWindowGrowsEachControlMovesAndStretchesAsItsAnchorsSay) {
  ShowForm();
  std::array<RECT, win::kControlCount> before{};
  for (const win::ControlGeometry& row : win::kGeometry) before[win::IndexOf(row.control)] = form_->Bounds(row.control);

  // Panel1 takes all that the window grows by, so its controls see the same.
  const int dx = 212, dy = 164;
  ASSERT_TRUE(
      ::SetWindowPos(form_->Handle(), nullptr, 0, 0, 488 + dx, 136 + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  Pump();
  for (const win::ControlGeometry& row : win::kGeometry) {
    if (row.control == Control::Form1) continue;
    Follows follows{row.control, 0, 0, 0, 0};
    for (const Follows& anchored : kAnchored) {
      if (anchored.control == row.control) follows = anchored;
    }
    const RECT was = before[win::IndexOf(row.control)];
    const RECT expected{was.left + follows.left * dx, was.top + follows.top * dy, was.right + follows.right * dx,
                        was.bottom + follows.bottom * dy};
    const RECT now = form_->Bounds(row.control);
    EXPECT_TRUE(::EqualRect(&now, &expected) != 0)
        << row.name << " at " << now.left << "," << now.top << "-" << now.right << "," << now.bottom << " instead of "
        << expected.left << "," << expected.top << "-" << expected.right << "," << expected.bottom;
  }
}

TEST_F(ControlBehaviourTest, AnAddressLongerThanTheFieldIsTypedWholeAndScrollsIntoView) {
  ShowForm();
  const HWND field = form_->EditURL().Window();
  ::SetFocus(field);
  std::wstring typed;
  for (int i = 0; i < 400; ++i) typed += static_cast<wchar_t>(L'a' + i % 26);
  for (const wchar_t c : typed) ::SendMessageW(field, WM_CHAR, c, 1);
  Pump();
  EXPECT_EQ(WindowText(field), typed);
  // The caret at the end is in view, the first characters scrolled out to the left.
  RECT client;
  ::GetClientRect(field, &client);
  const auto xOf = [&](int at) { return static_cast<short>(LOWORD(::SendMessageW(field, EM_POSFROMCHAR, at, 0))); };
  EXPECT_LT(xOf(0), 0);
  EXPECT_GE(xOf(399), 0);
  EXPECT_LT(xOf(399), client.right);
}

// The button's top-left pixel: its raised edge shows only while the pointer is over it.
bool ShowsRaised(HWND panel, const RECT& button) {
  return Capture(panel).At(button.left, button.top) == ::GetSysColor(COLOR_BTNHIGHLIGHT);
}

TEST_F(ControlBehaviourTest, ThePaintedButtonIsHotWhileThePointerIsOverItEveryTime) {
  ShowForm();
  const HWND panel = form_->Panel1();
  const RECT button = form_->SpeedButton1Bounds();
  ASSERT_NE(::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE));
  POINT over = Centre(button);
  ::ClientToScreen(panel, &over);
  RECT window;
  ::GetWindowRect(form_->Handle(), &window);
  const POINT away{window.right + 40, window.bottom + 40};

  ::SetCursorPos(away.x, away.y);
  ASSERT_TRUE(PumpUntil([&] { return !ShowsRaised(panel, button); }));
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    ::SetCursorPos(over.x, over.y);
    EXPECT_TRUE(PumpUntil([&] { return ShowsRaised(panel, button); })) << "hot when the pointer is over it";
    ::SetCursorPos(away.x, away.y);
    EXPECT_TRUE(PumpUntil([&] { return !ShowsRaised(panel, button); })) << "flat again once the pointer left";
  }
}

TEST_F(ControlBehaviourTest, APressThatLeavesTheButtonBeforeItIsReleasedClicksNothing) {
  ShowForm();
  dialogs_.CancelSaveDialog();  // a click would open the save dialog: cancelled, and seen
  const HWND panel = form_->Panel1();
  const RECT button = form_->SpeedButton1Bounds();
  const POINT inside = Centre(button), outside{button.left - 20, button.top - 20};
  const auto at = [](POINT p) { return MAKELPARAM(p.x, p.y); };

  ::SendMessageW(panel, WM_MOUSEMOVE, 0, at(inside));
  ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(inside));
  EXPECT_EQ(::GetCapture(), panel) << "the press holds the mouse";
  ::SendMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, at(outside));
  ::SendMessageW(panel, WM_LBUTTONUP, 0, at(outside));
  Pump();
  EXPECT_TRUE(dialogs_.Seen().empty()) << "released outside: no click";
  EXPECT_NE(::GetCapture(), panel);

  // The same press released over the button clicks.
  ::SendMessageW(panel, WM_MOUSEMOVE, 0, at(inside));
  ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at(inside));
  ::SendMessageW(panel, WM_LBUTTONUP, 0, at(inside));
  Pump();
  ASSERT_EQ(dialogs_.Seen().size(), 1u);
  EXPECT_TRUE(dialogs_.Seen()[0].saveDialog);
}

}  // namespace
}  // namespace marbelo::test
