// The window's layout when its size changes: Bevel1 along the top, Panel1 the
// rest, Gauge1 stretched along Panel1's bottom, Panel2 at the top-right
// corner. (The first show's centring is core arithmetic, tested natively.)
#include <windows.h>

#include <array>

#include "form_fixture.h"
#include "screen_pixels.h"
#include "window/layout/placement.h"
#include "window/layout/system_rect.h"

namespace marbelo::test {
namespace {

using win::Control;

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// The place of a control from the one placement of the table.
RECT PlaceOf(const std::array<Rect, win::kControlCount>& places, Control control) {
  return win::ToRECT(places[win::IndexOf(control)]);
}

TEST(FormLayout, AtTheStoredSizeEveryControlStandsWhereTheLayoutTableHasIt) {
  const auto places = win::PlaceControls({488, 136});
  ExpectRect(PlaceOf(places, Control::Bevel1), {0, 0, 488, 22}, "Bevel1");
  ExpectRect(PlaceOf(places, Control::Panel1), {0, 22, 488, 136}, "Panel1");
  ExpectRect(PlaceOf(places, Control::Panel2), {432, 2, 486, 20}, "Panel2");
  ExpectRect(PlaceOf(places, Control::Gauge1), {8, 89, 481, 106}, "Gauge1");
}

TEST(FormLayout, ALargerWindowKeepsEachAnchoredEdgeAtItsDistance) {
  // 1280 × 1000: Panel1 is 1280 × 978. Gauge1 keeps 8 left, 7 right and 8
  // below it; Panel2 keeps 2 above and 2 right of it.
  const auto places = win::PlaceControls({1280, 1000});
  ExpectRect(PlaceOf(places, Control::Bevel1), {0, 0, 1280, 22}, "Bevel1");
  ExpectRect(PlaceOf(places, Control::Panel1), {0, 22, 1280, 1000}, "Panel1");
  ExpectRect(PlaceOf(places, Control::Panel2), {1224, 2, 1278, 20}, "Panel2");
  ExpectRect(PlaceOf(places, Control::Gauge1), {8, 953, 1273, 970}, "Gauge1");
}

TEST(FormLayout, AtAnotherDensityTheAnchoredEdgesKeepTheirScaledDistances) {
  // At 150 % with a text height of 21: the stored window is 788 x 220, the
  // strip 36 high, Panel2 at 698..785 x 3..32, Gauge1 at 13..777 x 144..171
  // in a Panel1 of 788 x 184. Maximized to 1280 x 1000, Panel1 is 1280 x 964.
  const auto places = win::PlaceControls({1280, 1000}, LayoutScale::At(144, 21));
  ExpectRect(PlaceOf(places, Control::Bevel1), {0, 0, 1280, 36}, "Bevel1");
  ExpectRect(PlaceOf(places, Control::Panel1), {0, 36, 1280, 1000}, "Panel1");
  ExpectRect(PlaceOf(places, Control::Panel2), {1190, 3, 1277, 32}, "Panel2");
  ExpectRect(PlaceOf(places, Control::Gauge1), {13, 924, 1269, 951}, "Gauge1");
  // At its own size, the scaled table itself.
  const auto stored = win::PlaceControls({788, 220}, LayoutScale::At(144, 21));
  ExpectRect(PlaceOf(stored, Control::Panel2), {698, 3, 785, 32}, "Panel2 at the stored size");
  ExpectRect(PlaceOf(stored, Control::Gauge1), {13, 144, 777, 171}, "Gauge1 at the stored size");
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
