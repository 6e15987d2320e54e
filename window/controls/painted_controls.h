#pragma once
#include <windows.h>

#include <string>

namespace marbelo {
class GaugeModel;
}

namespace marbelo::win {

// Controls without a window of their own: their parent paints them and
// routes the mouse to them. Each paints in one function of (DC, state).

struct PaintedLabel {
  POINT origin{};
  int height = 13;
  int width = 3;
  std::wstring caption;
  COLORREF background = 0;
  COLORREF color = 0;
  HFONT font = nullptr;
  bool enabled = true;

  RECT Bounds() const { return {origin.x, origin.y, origin.x + width, origin.y + height}; }
  // Takes the width and height of the caption; an empty one measures as one space.
  void FitToText(HDC dc);
};
void PaintLabel(HDC dc, const PaintedLabel& label);

// The raised frame of the title strip: a highlight rectangle over a shadow one offset by a pixel.
void PaintRaisedFrame(HDC dc, const RECT& bounds);

// A panel's one-pixel bevels: raised outer, optionally lowered inner.
void PaintPanelBevels(HDC dc, const RECT& bounds, bool loweredInner);

struct SpeedButtonState {
  RECT bounds{};
  std::wstring caption;
  HFONT font = nullptr;
  bool hot = false;      // the mouse is over it
  bool pressed = false;  // the left button went down on it and is still down
};
void PaintSpeedButton(HDC dc, const SpeedButtonState& button);

struct GaugeLook {
  RECT bounds{};
  COLORREF back = 0;
  COLORREF fore = 0;
  COLORREF text = 0;
  HFONT font = nullptr;
};
void PaintGauge(HDC dc, const GaugeLook& look, int percent);
// What the gauge shows for a percentage: "0%" to "100%".
std::wstring GaugeText(int percent);

// Draws the bitmap with every pixel of exactly `transparent` left out.
void PaintTransparentBitmap(HDC dc, HBITMAP bitmap, POINT at, COLORREF transparent);

}  // namespace marbelo::win
