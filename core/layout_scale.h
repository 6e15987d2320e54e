#pragma once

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

struct ScaledRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  friend bool operator==(const ScaledRect&, const ScaledRect&) = default;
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
  // A box given by its design left, top, width and height.
  ScaledRect Box(int left, int top, int width, int height) const noexcept;

 private:
  explicit LayoutScale(int textHeight) noexcept : textHeight_(textHeight) {}
  int textHeight_ = kDesignTextHeight;
};

// The title-strip glyphs are drawn at these sizes, for 100, 125, 150 and
// 200 per cent; a picture is never stretched.
inline constexpr int kGlyphSizes[] = {15, 19, 23, 30};
// The drawn size nearest to `wanted`; between two, the smaller.
int NearestGlyphSize(int wanted) noexcept;

}  // namespace marbelo
