#pragma once
#include <windows.h>

#include "core/window_models/layout_scale.h"

namespace marbelo::win {

// A place of the layout as the system's calls take it.
inline RECT ToRECT(const Rect& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace marbelo::win
