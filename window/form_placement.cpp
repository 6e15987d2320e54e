// The window at its screen density: fonts and pictures come from the one
// FormDensity, and every control's place from the one placement of the table
// (scaled, then anchored), when the window is made, when its size changes and
// when it moves to a screen of another density.
#include <utility>

#include "win32/dpi.h"
#include "win32/error_text.h"
#include "window/layout/placement.h"
#include "window/layout/system_rect.h"
#include "window/unit1.h"

namespace marbelo::win {
namespace {

void SetFont(HWND window, HFONT font) { ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Place(HWND window, const Rect& r) {
  ::SetWindowPos(window, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void TForm1::UseDensity() {
  const HFONT font = density_.Font();
  WindowDc dc(Handle());
  for (const ControlGeometry& row : kGeometry) {
    store_.Visit(row.control, Overloaded{
                                  [&](FormWindow& form) {
                                    ::SendMessageW(form.window.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font),
                                                   FALSE);
                                  },
                                  [&](EditField& field) { SetFont(field.Window(), font); },
                                  [&](ExtensionBox& extension) { SizeEditExt(extension); },
                                  [&](PaintedLabel& label) {
                                    label.font = font;
                                    label.FitToText(dc.get());
                                  },
                                  [&](SpeedButton& button) { button.font = density_.BoldFont(); },
                                  [&](PaintedGauge& gauge) { gauge.look.font = font; },
                                  [&](Glyph& glyph) { LoadGlyph(row.control, glyph); },
                                  // No text and no picture of their own.
                                  [](OneOf<PanelWindow, Spinner, RaisedFrame> auto&) {},
                              });
  }
}

void TForm1::SizeEditExt(ExtensionBox& extension) {
  const HWND combo = extension.field.Window();
  const int height = density_.Scale().Place(Geometry(Control::EditExt).box).Height();
  const int itemHeight = density_.Edge(kEditExtItemHeight);
  SetFont(combo, density_.Font());
  ::SendMessageW(combo, CB_SETITEMHEIGHT, 0, itemHeight);
  // The closed box is its selection field plus the frame: size the field until the whole is the layout's
  // height. The field's height is counted from what was set: Wine answers CB_GETITEMHEIGHT with 2 more.
  auto field = static_cast<int>(::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int attempt = 0; attempt < 4; ++attempt) {
    RECT now;
    ::GetWindowRect(combo, &now);
    const int excess = (now.bottom - now.top) - height;
    if (excess == 0) break;
    field -= excess;
    ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

void TForm1::LoadGlyph(Control control, Glyph& glyph) {
  const int id = control == Control::Image1 ? density_.CloseGlyph() : density_.MinimizeGlyph();
  glyph.bitmap.reset(static_cast<HBITMAP>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!glyph.bitmap) ThrowLastError("LoadImage(glyph)");
  // The transparent colour is the picture's bottom-left pixel.
  BITMAP info{};
  ::GetObjectW(glyph.bitmap.get(), sizeof info, &info);
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  SelectScope select(dc.get(), glyph.bitmap.get());
  glyph.transparent = ::GetPixel(dc.get(), 0, info.bmHeight - 1);
  // The button is as large as the picture, wherever the layout puts it.
  RECT& bounds = glyph.button.bounds;
  bounds.right = bounds.left + info.bmWidth;
  bounds.bottom = bounds.top + info.bmHeight;
}

void TForm1::LayOut() {
  RECT client;
  ::GetClientRect(Handle(), &client);
  const auto places = PlaceControls({client.right, client.bottom}, density_.Scale());
  for (const ControlGeometry& row : kGeometry) {
    const Rect& place = places[IndexOf(row.control)];
    store_.Visit(row.control, Overloaded{
                                  [](FormWindow&) {},  // its client area is the place
                                  [&](PanelWindow& panel) { Place(panel.window.get(), place); },
                                  [&](EditField& field) { Place(field.Window(), place); },
                                  [&](ExtensionBox& extension) {
                                    // The window's height is the closed box's and the open list's together; the
                                    // list takes what the closed box leaves, so the box has its height first.
                                    Place(
                                        extension.field.Window(),
                                        {place.left, place.top, place.right,
                                         place.bottom + density_.Edge(kEditExtItemHeight) * kEditExtDropDownCount + 2});
                                  },
                                  [&](Spinner& spinner) { Place(spinner.Window(), place); },
                                  [&](RaisedFrame& frame) { frame.bounds = ToRECT(place); },
                                  [&](PaintedLabel& label) {
                                    label.origin = {place.left, place.top};
                                  },
                                  [&](SpeedButton& button) { button.button.bounds = ToRECT(place); },
                                  [&](PaintedGauge& gauge) { gauge.look.bounds = ToRECT(place); },
                                  [&](Glyph& glyph) {
                                    // At its place, as large as its picture.
                                    RECT& bounds = glyph.button.bounds;
                                    ::OffsetRect(&bounds, place.left - bounds.left, place.top - bounds.top);
                                  },
                              });
  }
  // The painted controls moved with the rest.
  for (Control holder : kHolders) ::InvalidateRect(Window(holder), nullptr, FALSE);
}

RECT TForm1::WindowRectAt(const FormDensity& density) const {
  const Size size = ClientSizeAt(density.Scale());
  const RECT client{0, 0, size.width, size.height};
  const auto style = static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_EXSTYLE));
  return dpi_.WindowRectForClient(client, style, exStyle, density.Dpi());
}

void TForm1::MoveWithoutLayout(const RECT& place, UINT flags) {
  // The size report this brings leaves the controls alone: the caller lays
  // them out once, at the new density.
  const bool held = std::exchange(layoutHeld_, true);
  ::SetWindowPos(Handle(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
  layoutHeld_ = held;
}

void TForm1::OnDpiChanged(UINT dpi, const RECT& suggested) {
  // The fonts of before go only once no control uses them any more.
  const FormDensity before = std::exchange(density_, FormDensity(dpi));
  icons_.Apply(Handle(), dpi, dpi_);
  UseDensity();
  // The window takes the system's place for it. Its size, which the user
  // cannot change, is its own at the new density: where the system asks
  // (WM_GETDPISCALEDSIZE) that is the size it suggests too.
  RECT place = suggested;
  if (!::IsZoomed(Handle()) && !::IsIconic(Handle())) {
    const RECT own = WindowRectAt(density_);
    place.right = place.left + (own.right - own.left);
    place.bottom = place.top + (own.bottom - own.top);
  }
  MoveWithoutLayout(place, 0);
  LayOut();
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL TForm1::OnGetDpiScaledSize(UINT dpi, SIZE& size) const {
  if (::IsZoomed(Handle())) return FALSE;  // the system places a maximized window itself
  const RECT window = WindowRectAt(FormDensity(dpi));
  size = {window.right - window.left, window.bottom - window.top};
  return TRUE;
}

}  // namespace marbelo::win
