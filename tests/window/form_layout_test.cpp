// The window's layout when its size changes: Bevel1 along the top, Panel1 the
// rest, Gauge1 stretched along Panel1's bottom, Panel2 at the top-right
// corner; and the first show's place on screens of every size.
#include <windows.h>

#include "form_fixture.h"
#include "screen_pixels.h"
#include "window/layout/placement.h"

namespace marbelo::test {
namespace {

namespace layout = win::layout;

void ExpectRect(const RECT& actual, const RECT& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(FormLayout, AtTheStoredSizeEveryControlStandsWhereTheLayoutTableHasIt) {
  const layout::FormPlaces places = layout::PlaceForm({488, 136});
  ExpectRect(places.bevel1, {0, 0, 488, 22}, "Bevel1");
  ExpectRect(places.panel1, {0, 22, 488, 136}, "Panel1");
  ExpectRect(places.panel2, {432, 2, 486, 20}, "Panel2");
  ExpectRect(places.gauge1, {8, 89, 481, 106}, "Gauge1");
}

TEST(FormLayout, ALargerWindowKeepsEachAnchoredEdgeAtItsDistance) {
  // 1280 × 1000: Panel1 is 1280 × 978. Gauge1 keeps 8 left, 7 right and 8
  // below it; Panel2 keeps 2 above and 2 right of it.
  const layout::FormPlaces places = layout::PlaceForm({1280, 1000});
  ExpectRect(places.bevel1, {0, 0, 1280, 22}, "Bevel1");
  ExpectRect(places.panel1, {0, 22, 1280, 1000}, "Panel1");
  ExpectRect(places.panel2, {1224, 2, 1278, 20}, "Panel2");
  ExpectRect(places.gauge1, {8, 953, 1273, 970}, "Gauge1");
}

TEST(FormLayout, AtAnotherDensityTheAnchoredEdgesKeepTheirScaledDistances) {
  // At 150 % with a text height of 21: the stored window is 788 x 220, the
  // strip 36 high, Panel2 at 698..785 x 3..32, Gauge1 at 13..777 x 144..171
  // in a Panel1 of 788 x 184. Maximized to 1280 x 1000, Panel1 is 1280 x 964.
  const layout::FormPlaces places = layout::PlaceForm({1280, 1000}, LayoutScale::At(144, 21));
  ExpectRect(places.bevel1, {0, 0, 1280, 36}, "Bevel1");
  ExpectRect(places.panel1, {0, 36, 1280, 1000}, "Panel1");
  ExpectRect(places.panel2, {1190, 3, 1277, 32}, "Panel2");
  ExpectRect(places.gauge1, {13, 924, 1269, 951}, "Gauge1");
  // At its own size, the scaled table itself.
  const layout::FormPlaces stored = layout::PlaceForm({788, 220}, LayoutScale::At(144, 21));
  ExpectRect(stored.panel2, {698, 3, 785, 32}, "Panel2 at the stored size");
  ExpectRect(stored.gauge1, {13, 144, 777, 171}, "Gauge1 at the stored size");
}

TEST(FormLayout, TheFirstShowCentresOnTheScreenAndNeverGoesPastItsTopLeftCorner) {
  struct Case {
    SIZE screen;
    POINT place;
  };
  const Case cases[] = {
      {{1280, 1024}, {396, 444}},  // (1280 - 488) / 2, (1024 - 136) / 2
      {{1281, 1025}, {396, 444}},  // halves rounded towards zero
      {{489, 137}, {0, 0}},
      {{488, 136}, {0, 0}},
      {{400, 100}, {0, 0}},        // a desktop smaller than the window: the corner at 0,0
      {{300, 1000}, {0, 432}},
      {{2000, 120}, {756, 0}},
  };
  for (const Case& c : cases) {
    const POINT place = layout::CentredOnScreen(c.screen, {488, 136});
    EXPECT_EQ(place.x, c.place.x) << c.screen.cx << " x " << c.screen.cy;
    EXPECT_EQ(place.y, c.place.y) << c.screen.cx << " x " << c.screen.cy;
  }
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
