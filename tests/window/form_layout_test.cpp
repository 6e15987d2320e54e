// The window maximized and restored: its controls where the anchors put them
// (the placement alone is tested with the layout, natively).
#include <windows.h>

#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/screen_pixels.h"

namespace marbelo::test {
namespace {

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

class MaximizedLayoutTest : public FormTest {};

RECT PlaceInParent(HWND window) {
  RECT place;
  ::GetWindowRect(window, &place);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST_F(MaximizedLayoutTest, AMaximizedStartFillsTheWindowAndRestoringBringsTheStoredLayoutBack) {
  CreateForm();
  form_->Show(SW_SHOWMAXIMIZED);
  Pump();
  ASSERT_TRUE(::IsZoomed(form_->Handle()));
  RECT client;
  ::GetClientRect(form_->Handle(), &client);
  const LONG w = client.right, h = client.bottom;
  ASSERT_GT(w, 488);
  ASSERT_GT(h, 136);
  ExpectRect(form_->Bevel1Bounds(), {0, 0, w, 22}, "Bevel1");
  ExpectRect(PlaceInParent(form_->Panel1()), {0, 22, w, h}, "Panel1");
  ExpectRect(PlaceInParent(form_->Panel2()), {w - 56, 2, w - 2, 20}, "Panel2");
  ExpectRect(form_->Gauge1Bounds(), {8, (h - 22) - 25, w - 7, (h - 22) - 8}, "Gauge1");
  // The controls without anchors stay where the table puts them.
  ExpectRect(PlaceInParent(form_->EditURL().Window()), {8, 24, 393, 43}, "EditURL");
  ExpectRect(form_->SpeedButton1Bounds(), {344, 49, 481, 84}, "SpeedButton1");

  // The gauge is painted where it now stands: its empty bar at the right end, its frame below it.
  ::RedrawWindow(form_->Panel1(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const Picture panel = Capture(form_->Panel1());
  const RECT gauge = form_->Gauge1Bounds();
  EXPECT_EQ(Hex(panel.At(gauge.right - 3, gauge.top + 8)), Hex(RGB(0xB0, 0x9C, 0x8E)));
  EXPECT_EQ(Hex(panel.At(gauge.right - 3, gauge.bottom - 1)), Hex(RGB(0, 0, 0)));

  ::ShowWindow(form_->Handle(), SW_RESTORE);
  Pump();
  ExpectRect(PlaceInParent(form_->Panel1()), {0, 22, 488, 136}, "Panel1 restored");
  ExpectRect(PlaceInParent(form_->Panel2()), {432, 2, 486, 20}, "Panel2 restored");
  ExpectRect(form_->Gauge1Bounds(), {8, 89, 481, 106}, "Gauge1 restored");
}

}  // namespace
}  // namespace marbelo::test
