/*
 * Paints the windowless controls from plain state structs onto a given DC. Solid areas are opaque
 * text output with no string, and one-pixel bevels are four such strips. Colour values are read at
 * paint time, so system colours follow the current scheme. Text is drawn in transparent mode, and
 * the mode is put back to opaque afterwards. Fonts and bitmaps are selected through SelectScope
 * for the length of a call.
 */
#include "window/controls/painted_controls.h"

#include <string>

namespace marbelo::win {
namespace {

// ETO_OPAQUE with no string fills r with the background colour, and that colour is left set on the
// DC.
void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  ::SetBkColor(dc, color);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// Top and left go first, so the top-right and bottom-left corner pixels end in bottomRight.
void FrameSolid(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  FillSolid(dc, {r.left, r.top, r.right, r.top + 1}, topLeft);
  FillSolid(dc, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillSolid(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillSolid(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// DT_NOCLIP lets a caption run past its rectangle, as when a label is narrower than its text.
constexpr UINT kLabelFormat = DT_LEFT | DT_SINGLELINE | DT_NOCLIP;

}  // namespace

void PaintedLabel::FitToText(HDC dc) {
  SelectScope selected(dc, font);
  // An empty caption measures as one space, so the label keeps the font's line height instead of
  // zero.
  const std::wstring measured = caption.empty() ? std::wstring(L" ") : caption;
  RECT r{0, 0, 0, 0};
  ::DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &r, kLabelFormat | DT_CALCRECT);
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void PaintLabel(HDC dc, const PaintedLabel& label) {
  RECT r = label.Bounds();
  FillSolid(dc, r, label.face.Value());
  SelectScope font(dc, label.font);
  ::SetBkMode(dc, TRANSPARENT);
  const int length = static_cast<int>(label.caption.size());
  if (!label.enabled) {
    // The classic disabled look: an embossed highlight under the shadow-coloured text.
    RECT offset = r;
    ::OffsetRect(&offset, 1, 1);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    ::DrawTextW(dc, label.caption.c_str(), length, &offset, kLabelFormat);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNSHADOW));
  } else {
    ::SetTextColor(dc, label.ink.Value());
  }
  ::DrawTextW(dc, label.caption.c_str(), length, &r, kLabelFormat);
  ::SetBkMode(dc, OPAQUE);
}

void PaintRaisedFrame(HDC dc, const RaisedFrame& frame) {
  const RECT& b = frame.bounds;
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // For bounds 0,0,10,10 the shadow ring spans 1,1..10,10 and the highlight ring 0,0..9,9. The
  // highlight is drawn second, so it wins where the rings overlap.
  FrameSolid(dc, {b.left + 1, b.top + 1, b.right, b.bottom}, shadow, shadow);
  FrameSolid(dc, {b.left, b.top, b.right - 1, b.bottom - 1}, highlight, highlight);
}

void PaintPanel(HDC dc, const RECT& b, Colour face, bool loweredInner) {
  UniqueBrush brush(::CreateSolidBrush(face.Value()));
  ::FillRect(dc, &b, brush.get());
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  FrameSolid(dc, b, highlight, shadow);
  // The lowered ring sits one pixel inside the raised one, with the two colours swapped.
  if (loweredInner) FrameSolid(dc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, shadow, highlight);
}

void PaintSpeedButton(HDC dc, const SpeedButton& speedButton) {
  const PushButton& button = speedButton.button;
  FillSolid(dc, button.bounds, speedButton.face.Value());
  // The button is sunken only while pressed with the pointer still over it; dragged off, it shows
  // the raised edge.
  const bool sunken = button.pressed && button.hot;
  if (button.hot || button.pressed) {
    const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (sunken) {
      FrameSolid(dc, button.bounds, shadow, highlight);
    } else {
      FrameSolid(dc, button.bounds, highlight, shadow);
    }
  }
  RECT text = button.bounds;
  // The caption moves one pixel down and right with the sunken edge, so it looks pressed in.
  if (sunken) ::OffsetRect(&text, 1, 1);
  SelectScope font(dc, speedButton.font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, speedButton.ink.Value());
  ::DrawTextW(dc, speedButton.caption.c_str(), static_cast<int>(speedButton.caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SetBkMode(dc, OPAQUE);
}

void PaintGauge(HDC dc, const GaugeLook& look, int percent) {
  const RECT& b = look.bounds;
  FrameSolid(dc, b, RGB(0, 0, 0), RGB(0, 0, 0));
  const RECT inner{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
  // The multiplication is done in 64 bits. An inner width of 198 at 37 percent gives 198 * 37 /
  // 100 = 73 filled pixels.
  const int filled = static_cast<int>((inner.right - inner.left) * static_cast<long long>(percent) / 100);
  FillSolid(dc, {inner.left, inner.top, inner.left + filled, inner.bottom}, look.bar);
  FillSolid(dc, {inner.left + filled, inner.top, inner.right, inner.bottom}, look.face);
  // The percentage is drawn centred over both parts, after they are filled.
  const std::wstring text = GaugeText(percent);
  SelectScope font(dc, look.font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, look.ink);
  RECT textRect = inner;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SetBkMode(dc, OPAQUE);
}

std::wstring GaugeText(int percent) {
  // The system's own formatting: the library's wide one costs the program more than the rest of this file.
  wchar_t text[16];
  ::wsprintfW(text, L"%d%%", percent);
  return text;
}

void PaintGlyph(HDC dc, const Glyph& glyph) {
  BITMAP info{};
  // Nothing is drawn without a bitmap, or when its size cannot be read; info supplies that size.
  if (!glyph.bitmap || ::GetObjectW(glyph.bitmap.get(), sizeof info, &info) == 0) return;
  UniqueMemoryDc source(::CreateCompatibleDC(dc));
  // Source and destination sizes are equal, so the picture is copied unstretched, with the key
  // colour skipped.
  SelectScope select(source.get(), glyph.bitmap.get());
  ::TransparentBlt(dc, glyph.button.bounds.left, glyph.button.bounds.top, info.bmWidth, info.bmHeight, source.get(), 0,
                   0, info.bmWidth, info.bmHeight, glyph.transparent);
}

}  // namespace marbelo::win
