// Painting: the window's surface and its panels' faces, and on them the
// controls the table puts there without a window of their own.
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::PaintSurface(Control host, HDC dc, const RECT& client) {
  const ControlRow& surface = Row(host);
  if (surface.kind == ControlKind::Panel) {
    PaintPanel(dc, client, surface.face, (surface.style & kPanelInnerLowered) != 0);
  } else {
    UniqueBrush face(::CreateSolidBrush(surface.face.Value()));
    ::FillRect(dc, &client, face.get());
  }
  for (const ControlRow& row : kControls) {
    if (row.parent == host && row.control != host) PaintControl(dc, row);
  }
}

void TForm1::PaintControl(HDC dc, const ControlRow& row) {
  switch (row.kind) {
    case ControlKind::Frame:
      PaintRaisedFrame(dc, bevel1_);
      break;
    case ControlKind::Label:
      PaintLabel(dc, Label(row.control));
      break;
    case ControlKind::PushButton:
      PaintSpeedButton(dc, speedButton1_);
      break;
    case ControlKind::Gauge:
      PaintGauge(dc, gauge1Look_, gauge1_.Percent());
      break;
    case ControlKind::Glyph:
      PaintGlyph(dc, glyphs_[SlotOf(row.control)]);
      break;
    default:
      break;  // a window paints itself
  }
}

void TForm1::PaintGaugeNow() {
  // Drawn at once: a page build hands no control back to the loop.
  const HWND panel = Window(Row(Control::Gauge1).parent);
  if (!panel || !::IsWindowVisible(panel)) return;
  WindowDc dc(panel);
  if (dc.get()) PaintGauge(dc.get(), gauge1Look_, gauge1_.Percent());
}

void TForm1::InvalidateLabel(Control label) {
  const RECT bounds = Label(label).Bounds();
  ::InvalidateRect(Window(Row(label).parent), &bounds, FALSE);
}

LRESULT TForm1::FieldColour(HDC dc) {
  // The table gives every field the extension box's colours.
  const ControlRow& fields = Row(Control::EditExt);
  ::SetBkColor(dc, fields.face.Value());
  ::SetTextColor(dc, fields.ink.Value());
  return reinterpret_cast<LRESULT>(fieldBrush_.get());
}

}  // namespace marbelo::win
