/*
 * Turns design coordinates into pixels by the ratio of the measured text height to 13, and font
 * heights by the ratio of the density to 96. All of it goes through one integer rounding step, and
 * the nearest drawn glyph size is picked from a fixed list.
 */
#include "layout_scale.h"

#include <cstdint>
#include <cstdlib>

namespace marbelo {
namespace {

// value * numerator / denominator, rounded half away from zero, as MulDiv does.
int MulDivRounded(int value, int numerator, int denominator) noexcept {
  // The 64-bit product cannot overflow for any int inputs; FontHeightForDpi(-11, 120) gives -1320,
  // then (1320 + 48) / 96 = 14, so the result is -14.
  const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  const std::int64_t half = denominator / 2;
  // The magnitude is rounded and the sign is put back, so -x rounds exactly as x does.
  const std::int64_t magnitude = (std::llabs(product) + half) / denominator;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

}  // namespace

int FontHeightForDpi(int designHeight, int dpi) noexcept { return MulDivRounded(designHeight, dpi, kDesignDpi); }

LayoutScale LayoutScale::At(int dpi, int textHeight) noexcept {
  if (dpi == kDesignDpi || dpi <= 0) return LayoutScale();
  if (textHeight <= 0) textHeight = MulDivRounded(kDesignTextHeight, dpi, kDesignDpi);
  return LayoutScale(textHeight);
}

int LayoutScale::Edge(int designCoordinate) const noexcept {
  return MulDivRounded(designCoordinate, textHeight_, kDesignTextHeight);
}

ScaledRect LayoutScale::Box(int left, int top, int width, int height) const noexcept {
  // Right and bottom scale the far edge itself, not a scaled width, so a box ending where another
  // starts still meets it.
  return {Edge(left), Edge(top), Edge(left + width), Edge(top + height)};
}

int NearestGlyphSize(int wanted) noexcept {
  int best = kGlyphSizes[0];
  for (int size : kGlyphSizes) {
    // Strict comparison keeps the earlier, smaller size on a tie: 21 gives 19, not 23.
    if (std::abs(size - wanted) < std::abs(best - wanted)) best = size;
  }
  return best;
}

}  // namespace marbelo
