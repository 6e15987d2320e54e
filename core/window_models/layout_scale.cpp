/*
 * Turns the 96-dpi design layout into pixels at another density, and moves controls as their
 * parent resizes. All scaling goes through MulDivRounded using one integer ratio: the form font's
 * measured text height over 13, applied edge by edge. Anchored shifts stored edges by how much the
 * parent grew since it was stored. NearestGlyphSize picks one of the sizes the glyphs are drawn
 * at.
 */
#include "core/window_models/layout_scale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace marbelo {
namespace {

// value * numerator / denominator, rounded half away from zero, as MulDiv does.
int MulDivRounded(int value, int numerator, int denominator) noexcept {
  // The 64-bit product cannot overflow. For 7 * 144 / 96, half is 48, so (1008 + 48) / 96 = 11:
  // the 10.5 rounds up. For -7, the magnitude is also 11 and the sign is put back, giving -11.
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t half = denominator / 2;
  const std::int64_t magnitude = (std::llabs(product) + half) / denominator;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

// One dimension of Anchored: where the start and end edges go in a parent
// `grown` pixels larger than stored.
void AnchorEdges(int& start, int& end, int grown, bool startAnchored, bool endAnchored) noexcept {
  if (startAnchored && endAnchored) {
    // A parent 80 pixels narrower than stored leaves a 50-pixel-wide control with end equal to
    // start, not a negative width.
    end = start + std::max(0, end - start + grown);
  } else if (endAnchored) {
    start += grown;
    end += grown;
  }
}

}  // namespace

int FontHeightForDpi(int designHeight, int dpi) noexcept { return MulDivRounded(designHeight, dpi, kDesignDpi); }

LayoutScale LayoutScale::At(int dpi, int textHeight) noexcept {
  // textHeight_ stays 13, so Edge returns every coordinate unchanged.
  if (dpi == kDesignDpi || dpi <= 0) return LayoutScale();
  // At 144 dpi, 13 * 144 / 96 = 19.5, which rounds to 20.
  if (textHeight <= 0) textHeight = MulDivRounded(kDesignTextHeight, dpi, kDesignDpi);
  return LayoutScale(textHeight);
}

int LayoutScale::Edge(int designCoordinate) const noexcept {
  // At text height 20, design x 176 gives 3520 / 13, about 270.8, rounded to 271.
  return MulDivRounded(designCoordinate, textHeight_, kDesignTextHeight);
}

Rect LayoutScale::Place(const Rect& design) const noexcept {
  return {Edge(design.left), Edge(design.top), Edge(design.right), Edge(design.bottom)};
}

Rect Anchored(const Rect& stored, Size storedParent, Size parent, Anchors anchors) noexcept {
  Rect place = stored;
  AnchorEdges(place.left, place.right, parent.width - storedParent.width, (anchors & kAnchorLeft) != 0,
              (anchors & kAnchorRight) != 0);
  AnchorEdges(place.top, place.bottom, parent.height - storedParent.height, (anchors & kAnchorTop) != 0,
              (anchors & kAnchorBottom) != 0);
  return place;
}

Rect CentredOnScreen(Size screen, Size window) noexcept {
  // Integer division rounds towards zero, as the halves must.
  const int left = std::max(0, (screen.width - window.width) / 2);
  const int top = std::max(0, (screen.height - window.height) / 2);
  return Rect::Box(left, top, window.width, window.height);
}

int NearestGlyphSize(int wanted) noexcept {
  int best = kGlyphSizes[0];
  for (int size : kGlyphSizes) {
    // The strict "<" keeps the earlier size on a tie, and the list ascends. So wanted 17, equally
    // far from 15 and 19, gives 15.
    if (std::abs(size - wanted) < std::abs(best - wanted)) best = size;
  }
  return best;
}

}  // namespace marbelo
