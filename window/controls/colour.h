#pragma once
#include <windows.h>

namespace marbelo::win {

// A colour as a layout gives it: a fixed one, or one of the system's that
// follows the desktop scheme and is read each time it is painted.
class Colour {
 public:
  static constexpr Colour Fixed(COLORREF rgb) noexcept { return Colour(rgb, -1); }
  static constexpr Colour System(int index) noexcept { return Colour(0, index); }

  COLORREF Value() const noexcept { return system_ < 0 ? rgb_ : ::GetSysColor(system_); }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;

 private:
  constexpr Colour(COLORREF rgb, int system) noexcept : rgb_(rgb), system_(system) {}
  COLORREF rgb_;
  int system_;  // a COLOR_ index, or -1 for a fixed colour
};

}  // namespace marbelo::win
