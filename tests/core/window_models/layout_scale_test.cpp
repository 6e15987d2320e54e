/*
 * Checks the layout arithmetic that sizes the window at other pixel densities: font heights per
 * density, and a LayoutScale built from the density and the measured text height, which scales
 * single edges and whole rectangles. It also covers anchoring edges to a resized parent, centring
 * on the screen and picking a glyph size. The case tables are traced by hand against the 488 x 136
 * client area and the stored boxes in kDesign. One test sweeps the text height and checks that
 * scaling keeps every pair of edges in the same order and keeps coinciding edges together.
 */
#include "core/window_models/layout_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace marbelo {
namespace {

TEST(FontHeightForDpi, GrowsByTheDensitysRatioRoundingHalfAwayFromZero) {
  struct Case {
    int dpi, expected;
  };
  // Traced: -11 * 120 / 96 = -13.75 gives -14, -11 * 168 / 96 = -19.25 gives -19, and -11 * 144 /
  // 96 = -16.5 gives -17 because a half rounds away from zero.
  const Case cases[] = {{96, -11}, {120, -14}, {144, -17}, {168, -19}, {192, -22}, {72, -8}};
  for (const Case& c : cases) EXPECT_EQ(FontHeightForDpi(-11, c.dpi), c.expected) << c.dpi;
  // A positive height scales the same way: 11 * 144 / 96 = 16.5 gives 17, the mirror of the -17
  // above.
  EXPECT_EQ(FontHeightForDpi(11, 144), 17);
}

TEST(LayoutScale, ScalesByTheTextHeightOverThirteenAndNotAtTheDesignDensity) {
  struct Case {
    int dpi, textHeight;
    int width, height;  // of the 488 x 136 client area
  };
  // At 192 dpi with text height 27, 488 * 27 / 13 = 1013.5 gives 1014 and 136 * 27 / 13 = 282.5
  // gives 282. With no measured height at 144 dpi the height 20 is used: 488 * 20 / 13 = 750.8
  // gives 751. At 120 dpi with height 13 the ratio is 1, so nothing moves.
  const Case cases[] = {
      {96, 13, 488, 136},   {96, 14, 488, 136},   // the design density never scales
      {120, 17, 638, 178},  {144, 21, 788, 220},  // 488 * 21 / 13 = 788.3, 136 * 21 / 13 = 219.7
      {192, 27, 1014, 282}, {144, 0, 751, 209},   // unmeasured: 13 at 150 % is 20
      {120, 13, 488, 136},
  };
  for (const Case& c : cases) {
    const LayoutScale scale = LayoutScale::At(c.dpi, c.textHeight);
    EXPECT_EQ(scale.Edge(488), c.width) << c.dpi << " dpi, text " << c.textHeight;
    EXPECT_EQ(scale.Edge(136), c.height) << c.dpi << " dpi, text " << c.textHeight;
  }
  // A 96 dpi scale counts as the design scale whatever text height is passed.
  EXPECT_TRUE(LayoutScale::At(96, 17).IsDesign());
  EXPECT_EQ(LayoutScale::At(144, 0).TextHeight(), 20);
  const LayoutScale scale = LayoutScale::At(144, 21);
  // Negative edges round like positive ones, so -100 and 100 land at the same distance from zero.
  EXPECT_EQ(scale.Edge(-100), -scale.Edge(100)) << "an edge left of the parent rounds like its mirror";
  // EditBegin and UpDown1, whose bottoms line up at 83.
  EXPECT_EQ(scale.Place(Rect::Box(8, 64, 81, 19)), (Rect{13, 103, 144, 134}));
  // Place scales each edge, not the width or height. UpDown1's bottom, 83 * 21 / 13 = 134.08,
  // gives 134, the same as EditBegin's bottom, while its top, 63 * 21 / 13 = 101.8, gives 102.
  EXPECT_EQ(scale.Place(Rect::Box(90, 63, 16, 20)), (Rect{145, 102, 171, 134}));
}

// The window's boxes at 96 pixels per inch, by parent.
struct DesignBox {
  const char* name;
  int left, top, width, height;
};
// Each inner vector holds the children of one parent in that parent's coordinates: first the
// window's children, then Panel1's. Edges are only compared within one parent.
const std::vector<std::vector<DesignBox>> kDesign = {
    {{"Bevel1", 0, 0, 488, 22}, {"Panel1", 0, 22, 488, 114}, {"Panel2", 432, 2, 54, 18}},
    {{"SpeedButton1", 344, 49, 137, 35},
     {"Gauge1", 8, 89, 473, 17},
     {"EditEnd", 120, 64, 81, 19},
     {"EditBegin", 8, 64, 81, 19},
     {"EditURL", 8, 24, 385, 19},
     {"UpDown1", 90, 63, 16, 20},
     {"UpDown2", 202, 63, 16, 20},
     {"EditZero", 240, 64, 97, 19},
     {"EditExt", 400, 24, 81, 21}},
};

// Every edge of a parent's boxes keeps its place among the others: edges
// that meet (one box's right and the next one's left) or line up (the
// fields' bottoms and the spinners') still do, and a gap never shrinks.
TEST(LayoutScale, NeighboursNeverOverlapNorOpenAGapTheDesignHasNot) {
  struct Edge {
    std::string name;
    int design;
  };
  // Only the ratio of text height to 13 matters here, and every height tried is 13 or more, so no
  // scale is below one.
  for (int textHeight = 13; textHeight <= 64; ++textHeight) {
    const LayoutScale scale = LayoutScale::At(144, textHeight);
    for (const auto& parent : kDesign) {
      std::vector<Edge> horizontal, vertical;
      std::vector<int> scaledHorizontal, scaledVertical;
      for (const DesignBox& box : parent) {
        const Rect s = scale.Place(Rect::Box(box.left, box.top, box.width, box.height));
        const std::string name = box.name;
        horizontal.insert(horizontal.end(), {{name + " left", box.left}, {name + " right", box.left + box.width}});
        vertical.insert(vertical.end(), {{name + " top", box.top}, {name + " bottom", box.top + box.height}});
        scaledHorizontal.insert(scaledHorizontal.end(), {s.left, s.right});
        scaledVertical.insert(scaledVertical.end(), {s.top, s.bottom});
      }
      // Pointers let the same pair loop check the horizontal and the vertical edges alike.
      for (const auto& [edges, scaled] : {std::pair{&horizontal, &scaledHorizontal}, {&vertical, &scaledVertical}}) {
        for (std::size_t a = 0; a < edges->size(); ++a) {
          for (std::size_t b = 0; b < edges->size(); ++b) {
            // Every ordered pair is visited, so a negative gap is covered by the reversed pair
            // with a positive gap. Only zero gaps (edges that must stay together) and positive
            // gaps (which must not shrink) are checked.
            const int gap = (*edges)[b].design - (*edges)[a].design;
            const int scaledGap = (*scaled)[b] - (*scaled)[a];
            const std::string what =
                (*edges)[a].name + " to " + (*edges)[b].name + " at text height " + std::to_string(textHeight);
            if (gap == 0) {
              EXPECT_EQ(scaledGap, 0) << what;
            } else if (gap > 0) {
              EXPECT_GE(scaledGap, gap) << what;
            }
          }
        }
      }
    }
  }
}

// Anchored at a parent's edges: the stored 488 x 136 window's Panel2
// (top, right), Gauge1 on the stored 488 x 114 Panel1 (left, right, bottom),
// Panel1 itself (all four), and a control without anchors of its own.
TEST(Anchored, EachAnchoredEdgeKeepsItsDistanceToTheSameEdgeOfTheParent) {
  struct Case {
    const char* what;
    Rect stored;
    Size storedParent, parent;
    Anchors anchors;
    Rect expected;
  };
  // Traced for Gauge1: the stored bottom is 8 above Panel1's bottom of 114, so in a 978 high
  // parent the bottom is 970, and the top is 953 because the height of 17 is kept. The right edge
  // keeps its distance of 7, giving 1273. When Panel1 is in a window lower than its top, the
  // bottom is raised to 22, leaving an empty box rather than a negative height.
  const Case cases[] = {
      {"Panel2 at the stored size",
       Rect::Box(432, 2, 54, 18),
       {488, 136},
       {488, 136},
       kAnchorTop | kAnchorRight,
       {432, 2, 486, 20}},
      {"Panel2 in a wider window",
       Rect::Box(432, 2, 54, 18),
       {488, 136},
       {1280, 1000},
       kAnchorTop | kAnchorRight,
       {1224, 2, 1278, 20}},
      {"Gauge1 stretched",
       Rect::Box(8, 89, 473, 17),
       {488, 114},
       {1280, 978},
       kAnchorLeft | kAnchorRight | kAnchorBottom,
       {8, 953, 1273, 970}},
      {"Panel1 filling the rest",
       Rect::Box(0, 22, 488, 114),
       {488, 136},
       {1280, 1000},
       kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
       {0, 22, 1280, 1000}},
      {"Panel1 in a window lower than the strip",
       Rect::Box(0, 22, 488, 114),
       {488, 136},
       {300, 10},
       kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
       {0, 22, 300, 22}},
      {"EditURL, default anchors",
       Rect::Box(8, 24, 385, 19),
       {488, 114},
       {1280, 978},
       kDefaultAnchors,
       {8, 24, 393, 43}},
      {"Bevel1 along the top",
       Rect::Box(0, 0, 488, 22),
       {488, 136},
       {1280, 1000},
       kAnchorLeft | kAnchorTop | kAnchorRight,
       {0, 0, 1280, 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(Anchored(c.stored, c.storedParent, c.parent, c.anchors), c.expected) << c.what;
}

TEST(CentredOnScreen, HalfOfWhatTheScreenLeavesRoundedTowardsZeroAndNeverPastTheTopLeftCorner) {
  struct Case {
    Size screen;
    int left, top;
  };
  // For a 300 wide screen the left edge would be negative and is held at 0, while the top is still
  // (1000 - 136) / 2 = 432.
  const Case cases[] = {
      {{1280, 1024}, 396, 444},  // (1280 - 488) / 2, (1024 - 136) / 2
      {{1281, 1025}, 396, 444},  // halves rounded towards zero
      {{489, 137}, 0, 0},       {{488, 136}, 0, 0},
      {{400, 100}, 0, 0},  // a desktop smaller than the window: the corner at 0,0
      {{300, 1000}, 0, 432},    {{2000, 120}, 756, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CentredOnScreen(c.screen, {488, 136}), Rect::Box(c.left, c.top, 488, 136))
        << c.screen.width << " x " << c.screen.height;
  }
}

TEST(NearestGlyphSize, PicksTheClosestDrawnSizeAndTheSmallerOfTwo) {
  struct Case {
    int wanted, expected;
  };
  // The expected results only ever take 15, 19, 23 or 30. 17 is 2 from both 15 and 19 and gives
  // the smaller, 15. 26 is 3 from 23 and 4 from 30 and gives 23. Anything past 30 stays at 30.
  const Case cases[] = {{1, 15},  {15, 15}, {17, 15}, {18, 19}, {20, 19}, {21, 19},
                        {22, 23}, {24, 23}, {26, 23}, {27, 30}, {31, 30}, {60, 30}};
  for (const Case& c : cases) EXPECT_EQ(NearestGlyphSize(c.wanted), c.expected) << c.wanted;
}

}  // namespace
}  // namespace marbelo
