/*
 * Turns the control table into real boxes. ClientSizeAt scales the window's stored client size.
 * PlaceControls walks the table once, in table order. It scales each stored box, then anchors it
 * by comparing its parent's scaled stored size with the size the parent was actually given. The
 * window itself takes the whole client area.
 */
#include "window/layout/placement.h"

namespace marbelo::win {
namespace {

Size SizeOf(const Rect& r) noexcept { return {r.Width(), r.Height()}; }

}  // namespace

Size ClientSizeAt(const LayoutScale& scale) noexcept {
  const Rect& stored = Geometry(Control::Form1).box;
  return {scale.Edge(stored.Width()), scale.Edge(stored.Height())};
}

std::array<Rect, kControlCount> PlaceControls(Size client, const LayoutScale& scale) {
  std::array<Rect, kControlCount> places{};
  places[IndexOf(Control::Form1)] = Rect::Box(0, 0, client.width, client.height);
  // The table puts every parent before what it holds.
  for (const ControlGeometry& row : kGeometry) {
    // Form rows are skipped, since the window's own place is set above from the client size.
    if (row.kind == ControlKind::Form) continue;
    const ControlGeometry& parent = Geometry(row.parent);
    // A form parent is compared at its scaled client size, and any other parent at its scaled
    // stored box. The size it really got is read from `places`, which is already filled because
    // parents come earlier in the table.
    const Size storedParent = parent.kind == ControlKind::Form ? ClientSizeAt(scale) : SizeOf(scale.Place(parent.box));
    places[IndexOf(row.control)] =
        Anchored(scale.Place(row.box), storedParent, SizeOf(places[IndexOf(row.parent)]), row.anchors);
  }
  return places;
}

}  // namespace marbelo::win
