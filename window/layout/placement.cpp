#include "window/layout/placement.h"

#include <algorithm>

namespace marbelo::win::layout {
namespace {

// One dimension: where the start and end edges go in a parent `grown` pixels larger than stored.
void Place(int storedStart, int storedLength, int grown, bool startAnchored, bool endAnchored, LONG& startEdge,
           LONG& endEdge) {
  int start = storedStart, length = storedLength;
  if (endAnchored && startAnchored) {
    length = std::max(0, storedLength + grown);
  } else if (endAnchored) {
    start = storedStart + grown;
  }
  startEdge = start;
  endEdge = start + length;
}

}  // namespace

Box Scaled(const Box& stored, const LayoutScale& scale) noexcept {
  const ScaledRect r = scale.Box(stored.left, stored.top, stored.width, stored.height);
  return {r.left, r.top, r.Width(), r.Height()};
}

RECT Anchored(const Box& stored, SIZE storedParent, SIZE parent, unsigned anchors) {
  RECT place{};
  Place(stored.left, stored.width, parent.cx - storedParent.cx, (anchors & kAnchorLeft) != 0,
        (anchors & kAnchorRight) != 0, place.left, place.right);
  Place(stored.top, stored.height, parent.cy - storedParent.cy, (anchors & kAnchorTop) != 0,
        (anchors & kAnchorBottom) != 0, place.top, place.bottom);
  return place;
}

FormPlaces PlaceForm(SIZE client, const LayoutScale& scale) {
  const Box bevel1 = Scaled(kBevel1, scale), storedPanel1 = Scaled(kPanel1, scale);
  const SIZE storedForm{scale.Edge(kFormWidth), scale.Edge(kFormHeight)};
  FormPlaces places{};
  places.bevel1 = {0, 0, client.cx, bevel1.height};
  places.panel1 = {0, places.bevel1.bottom, client.cx, std::max(places.bevel1.bottom, static_cast<LONG>(client.cy))};
  places.panel2 = Anchored(Scaled(kPanel2, scale), storedForm, client, kAnchorTop | kAnchorRight);
  const SIZE panel1{places.panel1.right - places.panel1.left, places.panel1.bottom - places.panel1.top};
  places.gauge1 = Anchored(Scaled(kGauge1, scale), {storedPanel1.width, storedPanel1.height}, panel1,
                           kAnchorLeft | kAnchorRight | kAnchorBottom);
  return places;
}

POINT CentredOnScreen(SIZE screen, SIZE window) {
  // Integer division rounds towards zero, as the halves must.
  return {std::max(0L, (screen.cx - window.cx) / 2), std::max(0L, (screen.cy - window.cy) / 2)};
}

}  // namespace marbelo::win::layout
