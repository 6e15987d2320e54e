#pragma once
#include <windows.h>

#include <cstddef>
#include <vector>

#include "window/access/accessible_window.h"

namespace marbelo::win {

// What a screen reader is told of the controls a form paints itself, asked
// afresh whenever a client reads them: the form answers, FormAccessibility asks.
class PaintedForm {
 public:
  // What `window` paints, as a screen reader meets it: names, roles, places
  // in its client area and states. A child's id is its index plus one.
  virtual std::vector<PaintedElement> PaintedElements(HWND window) const = 0;
  // Posts the click of element `index` of `window`: false when the element
  // has none or the click cannot be posted.
  virtual bool PostElementClick(HWND window, std::size_t index) = 0;

 protected:
  ~PaintedForm() = default;
};

}  // namespace marbelo::win
