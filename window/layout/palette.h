#pragma once
#include <windows.h>

#include "window/controls/colour.h"

namespace marbelo::win::colours {

// The main window's colours, as the table of controls gives them.
inline constexpr Colour kMoneyGreen = Colour::Fixed(RGB(0xC0, 0xDC, 0xC0));  // the window's, the strip's
inline constexpr Colour kNavy = Colour::Fixed(RGB(0x00, 0x00, 0x80));
inline constexpr Colour kGreen = Colour::Fixed(RGB(0x00, 0x80, 0x00));
inline constexpr Colour kBlack = Colour::Fixed(RGB(0x00, 0x00, 0x00));
inline constexpr Colour kWhite = Colour::Fixed(RGB(0xFF, 0xFF, 0xFF));
inline constexpr Colour kLabelFace = Colour::Fixed(RGB(0xD4, 0xD0, 0xC8));  // the captions' and Panel2's
inline constexpr Colour kGaugeFace = Colour::Fixed(RGB(0xB0, 0x9C, 0x8E));
inline constexpr Colour kGaugeBar = Colour::Fixed(RGB(0x80, 0x80, 0xFF));
inline constexpr Colour kButtonFace = Colour::System(COLOR_BTNFACE);
inline constexpr Colour kWindowText = Colour::System(COLOR_WINDOWTEXT);
// Every one-line field and the extension box: their face and ink.
inline constexpr Colour kFieldFace = Colour::Fixed(RGB(0xA6, 0xA6, 0xA6));
inline constexpr Colour kFieldInk = kBlack;

}  // namespace marbelo::win::colours
