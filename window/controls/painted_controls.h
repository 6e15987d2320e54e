#pragma once
#include <windows.h>

#include <string>

#include "win32/handles.h"
#include "window/controls/colour.h"
#include "window/controls/push_button.h"

namespace marbelo::win {

// Controls without a window of their own: their parent paints them and
// routes the mouse to them. Each paints in one function of (DC, state).

struct PaintedLabel {
  POINT origin{};
  int height = 13;
  int width = 3;
  std::wstring caption;
  Colour face = Colour::Fixed(0);
  Colour ink = Colour::Fixed(0);
  HFONT font = nullptr;
  bool enabled = true;

  RECT Bounds() const { return {origin.x, origin.y, origin.x + width, origin.y + height}; }
  // Takes the width and height of the caption; an empty one measures as one space.
  void FitToText(HDC dc);
};
void PaintLabel(HDC dc, const PaintedLabel& label);

// A raised frame: a highlight rectangle over a shadow one offset by a pixel.
struct RaisedFrame {
  RECT bounds{};
};
void PaintRaisedFrame(HDC dc, const RaisedFrame& frame);

// A panel's face and its one-pixel bevels: raised outer, optionally lowered inner.
void PaintPanel(HDC dc, const RECT& bounds, Colour face, bool loweredInner);

// The flat push button: its edge shows only while the mouse is over it or it is pressed.
struct SpeedButton {
  PushButton button;
  std::wstring caption;
  HFONT font = nullptr;
  Colour face = Colour::Fixed(0);
  Colour ink = Colour::Fixed(0);
};
void PaintSpeedButton(HDC dc, const SpeedButton& button);

struct GaugeLook {
  RECT bounds{};
  COLORREF face = 0;  // the part not yet filled
  COLORREF bar = 0;   // the filled part
  COLORREF ink = 0;   // the percentage
  HFONT font = nullptr;
};
void PaintGauge(HDC dc, const GaugeLook& look, int percent);
// What the gauge shows for a percentage: "0%" to "100%".
std::wstring GaugeText(int percent);

// A picture that clicks, drawn at its button's top-left corner with every
// pixel of exactly `transparent` left out; the button is as large as the picture.
struct Glyph {
  PushButton button;
  UniqueBitmap bitmap;
  COLORREF transparent = RGB(255, 255, 255);
};
void PaintGlyph(HDC dc, const Glyph& glyph);

// Paints a window's client area through a memory DC, so it never flickers:
// `paint` is called with the DC and the client rectangle.
template <typename Paint>
void PaintBuffered(HWND window, Paint paint) {
  PaintScope scope(window);
  RECT client;
  ::GetClientRect(window, &client);
  UniqueMemoryDc memory(::CreateCompatibleDC(scope.dc()));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(scope.dc(), client.right, client.bottom));
  if (!memory || !bitmap) {
    paint(scope.dc(), client);
    return;
  }
  SelectScope select(memory.get(), bitmap.get());
  paint(memory.get(), client);
  ::BitBlt(scope.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace marbelo::win
