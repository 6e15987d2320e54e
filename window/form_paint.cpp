// Painting: the window's surface and its panels' faces, and on them the
// controls the table puts there without a window of their own.
#include "window/unit1.h"

namespace marbelo::win {

void TForm1::PaintSurface(Control host, HDC dc, const RECT& client) const {
  const ControlLook& surface = Look(host);
  store_.Visit(host, Overloaded{
                         [&](const FormWindow&) {
                           UniqueBrush face(::CreateSolidBrush(surface.face.Value()));
                           ::FillRect(dc, &client, face.get());
                         },
                         [&](const PanelWindow&) {
                           PaintPanel(dc, client, surface.face, (surface.style & kPanelInnerLowered) != 0);
                         },
                         // Not a surface that others are painted on.
                         [](const OneOf<EditField, ExtensionBox, Spinner, RaisedFrame, PaintedLabel, SpeedButton,
                                        PaintedGauge, Glyph> auto&) {},
                     });
  for (const ControlGeometry& row : kGeometry) {
    if (row.parent == host && row.control != host) PaintControl(dc, row.control);
  }
}

void TForm1::PaintControl(HDC dc, Control control) const {
  store_.Visit(control, Overloaded{
                            [&](const RaisedFrame& frame) { PaintRaisedFrame(dc, frame); },
                            [&](const PaintedLabel& label) { PaintLabel(dc, label); },
                            [&](const SpeedButton& button) { PaintSpeedButton(dc, button); },
                            [&](const PaintedGauge& gauge) { PaintGauge(dc, gauge.look, gauge.model.Percent()); },
                            [&](const Glyph& glyph) { PaintGlyph(dc, glyph); },
                            // A window paints itself.
                            [](const OneOf<FormWindow, PanelWindow, EditField, ExtensionBox, Spinner> auto&) {},
                        });
}

void TForm1::PaintGaugeNow() {
  // Drawn at once: a page build hands no control back to the loop.
  const HWND panel = Window(Geometry(Control::Gauge1).parent);
  if (!panel || !::IsWindowVisible(panel)) return;
  WindowDc dc(panel);
  if (dc.get()) PaintControl(dc.get(), Control::Gauge1);
}

void TForm1::InvalidateLabel(Control label) {
  const RECT bounds = Bounds(label);
  ::InvalidateRect(Window(Geometry(label).parent), &bounds, FALSE);
}

LRESULT TForm1::FieldColour(HDC dc) {
  // The table gives every field the extension box's colours.
  const ControlLook& fields = Look(Control::EditExt);
  ::SetBkColor(dc, fields.face.Value());
  ::SetTextColor(dc, fields.ink.Value());
  return reinterpret_cast<LRESULT>(fieldBrush_.get());
}

}  // namespace marbelo::win
