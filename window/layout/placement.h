#pragma once
#include <array>

#include "core/window_models/layout_scale.h"
#include "window/layout/control_geometry.h"

namespace marbelo::win {

// Where every control of the table stands, by Control, in a window whose
// client area has size `client`, at `scale`: each box scaled, then anchored
// to the real size of its parent. The window's own place is its client area.
std::array<Rect, kControlCount> PlaceControls(Size client, const LayoutScale& scale = LayoutScale());

// The window's client size at the scale: its stored size, scaled.
Size ClientSizeAt(const LayoutScale& scale) noexcept;

}  // namespace marbelo::win
