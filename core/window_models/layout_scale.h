#pragma once
#include "core/window_models/glyph_sizes.h"

namespace marbelo {

// The window is designed at 96 pixels per inch with a form font whose text
// is 13 pixels high. At another density the font grows by the density's
// ratio to 96 and the whole layout by the ratio of the font's real text
// height to 13: text and boxes then grow together, whatever sizes the
// system's font really comes in.
inline constexpr int kDesignDpi = 96;
inline constexpr int kDesignTextHeight = 13;

// A design font height (in pixels, negative for a character height) at
// `dpi`, rounded half away from zero.
int FontHeightForDpi(int designHeight, int dpi) noexcept;

// The layout's one rectangle: pixels relative to the parent's client area,
// the right and bottom edges just outside it.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;

  // A box as a layout table gives it: left, top, width and height.
  static constexpr Rect Box(int left, int top, int width, int height) noexcept {
    return {left, top, left + width, top + height};
  }
  constexpr int Width() const noexcept { return right - left; }
  constexpr int Height() const noexcept { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The one scale of a window's layout. Edges are scaled, never sizes: two
// boxes that touch in the design still touch, and a gap stays a gap.
class LayoutScale {
 public:
  LayoutScale() = default;  // the design itself
  // The scale of a window at `dpi` whose form font measures `textHeight`.
  // At the design density nothing scales, whatever the font measures; a
  // height that cannot be measured (0 or less) is taken as the density's.
  static LayoutScale At(int dpi, int textHeight) noexcept;

  int TextHeight() const noexcept { return textHeight_; }
  bool IsDesign() const noexcept { return textHeight_ == kDesignTextHeight; }

  // A design coordinate, relative to its parent, rounded half away from zero.
  int Edge(int designCoordinate) const noexcept;
  // A design rectangle, edge by edge.
  Rect Place(const Rect& design) const noexcept;

 private:
  explicit LayoutScale(int textHeight) noexcept : textHeight_(textHeight) {}
  int textHeight_ = kDesignTextHeight;
};

// The edges of its parent that a control keeps its distance to when the
// parent's size changes.
using Anchors = unsigned;
inline constexpr Anchors kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8;
// A control without anchors of its own keeps its distances to the left and top.
inline constexpr Anchors kDefaultAnchors = kAnchorLeft | kAnchorTop;

// A control's place in a parent of size `parent`, from its place `stored` in
// the parent's stored size: each anchored edge keeps its distance to the same
// edge of the parent, so a control anchored on both sides stretches with it,
// down to nothing, and one anchored on the far side only moves with it.
Rect Anchored(const Rect& stored, Size storedParent, Size parent, Anchors anchors) noexcept;

// The first show's place of a window on a screen of this size: half of what
// the screen leaves over on each side, rounded towards zero and never below 0.
Rect CentredOnScreen(Size screen, Size window) noexcept;

// The title-strip glyphs are drawn at these sizes (core/glyph_sizes.h); the
// first is the design's.
#define MARBELO_GLYPH_SIZE_ITEM(size) size,
inline constexpr int kGlyphSizes[] = {MARBELO_GLYPH_SIZES(MARBELO_GLYPH_SIZE_ITEM)};
#undef MARBELO_GLYPH_SIZE_ITEM
inline constexpr int kDesignGlyphSize = kGlyphSizes[0];
// The drawn size nearest to `wanted`; between two, the smaller.
int NearestGlyphSize(int wanted) noexcept;

}  // namespace marbelo
