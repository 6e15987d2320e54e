#pragma once
#include <windows.h>

#include "core/layout_scale.h"
#include "window/layout/control_table.h"

namespace marbelo::win::layout {

// The edges of its parent that a control keeps its distance to when the parent's size changes.
enum Anchor : unsigned { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };

// A control's place in a parent of client size `parent`, from its place in the
// parent's stored size: each anchored edge keeps its distance to the same edge
// of the parent, so a control anchored on both sides stretches with it.
RECT Anchored(const Box& stored, SIZE storedParent, SIZE parent, unsigned anchors);

// A stored box at the scale: its edges scaled, never its sizes.
Box Scaled(const Box& stored, const LayoutScale& scale) noexcept;

// The places of the controls that follow the window's size, at the layout's
// scale; every other control keeps its scaled distance to the top-left corner
// of its parent.
struct FormPlaces {
  RECT bevel1;  // on the window, along its top
  RECT panel1;  // on the window, the rest of it
  RECT panel2;  // on the window, at its top-right corner
  RECT gauge1;  // on Panel1, along its left, right and bottom edges
};
FormPlaces PlaceForm(SIZE client, const LayoutScale& scale = LayoutScale());

// The first show's place on a screen of this size: half of what the screen
// leaves over on each side, rounded towards zero and never below 0.
POINT CentredOnScreen(SIZE screen, SIZE window);

}  // namespace marbelo::win::layout
