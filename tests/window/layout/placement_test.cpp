// The window's layout when its size changes, as its placement gives it:
// Bevel1 along the top, Panel1 the rest, Gauge1 stretched along Panel1's
// bottom, Panel2 at the top-right corner. Plain numbers: built and run on
// every system. (The first show's centring is core arithmetic, tested
// with the core.)
#include <gtest/gtest.h>

#include <array>

#include "core/window_models/layout_scale.h"
#include "window/layout/placement.h"

namespace marbelo::test {
namespace {

using win::Control;

// The place of a control from the one placement of the table, left, top, right and bottom.
void ExpectPlace(const std::array<Rect, win::kControlCount>& places, Control control, const Rect& expected,
                 const char* what) {
  const Rect& actual = places[win::IndexOf(control)];
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

TEST(FormLayout, AtTheStoredSizeEveryControlStandsWhereTheLayoutTableHasIt) {
  const auto places = win::PlaceControls({488, 136});
  ExpectPlace(places, Control::Bevel1, {0, 0, 488, 22}, "Bevel1");
  ExpectPlace(places, Control::Panel1, {0, 22, 488, 136}, "Panel1");
  ExpectPlace(places, Control::Panel2, {432, 2, 486, 20}, "Panel2");
  ExpectPlace(places, Control::Gauge1, {8, 89, 481, 106}, "Gauge1");
}

TEST(FormLayout, ALargerWindowKeepsEachAnchoredEdgeAtItsDistance) {
  // 1280 × 1000: Panel1 is 1280 × 978. Gauge1 keeps 8 left, 7 right and 8
  // below it; Panel2 keeps 2 above and 2 right of it.
  const auto places = win::PlaceControls({1280, 1000});
  ExpectPlace(places, Control::Bevel1, {0, 0, 1280, 22}, "Bevel1");
  ExpectPlace(places, Control::Panel1, {0, 22, 1280, 1000}, "Panel1");
  ExpectPlace(places, Control::Panel2, {1224, 2, 1278, 20}, "Panel2");
  ExpectPlace(places, Control::Gauge1, {8, 953, 1273, 970}, "Gauge1");
}

TEST(FormLayout, AtAnotherDensityTheAnchoredEdgesKeepTheirScaledDistances) {
  // At 150 % with a text height of 21: the stored window is 788 x 220, the
  // strip 36 high, Panel2 at 698..785 x 3..32, Gauge1 at 13..777 x 144..171
  // in a Panel1 of 788 x 184. Maximized to 1280 x 1000, Panel1 is 1280 x 964.
  const auto places = win::PlaceControls({1280, 1000}, LayoutScale::At(144, 21));
  ExpectPlace(places, Control::Bevel1, {0, 0, 1280, 36}, "Bevel1");
  ExpectPlace(places, Control::Panel1, {0, 36, 1280, 1000}, "Panel1");
  ExpectPlace(places, Control::Panel2, {1190, 3, 1277, 32}, "Panel2");
  ExpectPlace(places, Control::Gauge1, {13, 924, 1269, 951}, "Gauge1");
  // At its own size, the scaled table itself.
  const auto stored = win::PlaceControls({788, 220}, LayoutScale::At(144, 21));
  ExpectPlace(stored, Control::Panel2, {698, 3, 785, 32}, "Panel2 at the stored size");
  ExpectPlace(stored, Control::Gauge1, {13, 144, 777, 171}, "Gauge1 at the stored size");
}

}  // namespace
}  // namespace marbelo::test
