// The window at its screen density: fonts, places and glyph pictures come from
// the 96-DPI layout through the one scale of FormDensity, when the window is
// made and again whenever it moves to a screen of another density.
#include <utility>

#include "win32/dpi.h"
#include "window/layout/control_table.h"
#include "window/unit1.h"
#include "win32/error_text.h"

namespace marbelo::win {
namespace {

constexpr POINT kPanelLabelPlaces[] = {layout::kLabel2At, layout::kLabel3At, layout::kLabel4At,
                                       layout::kLabel5At, layout::kLabel6At, layout::kLabel7At};

void SetFont(HWND window, HFONT font) { ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Place(HWND window, const RECT& r) {
  ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void TForm1::ApplyDensity() {
  const HFONT font = density_.Font();
  ::SendMessageW(form_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  label1_.origin = density_.Place(layout::kLabel1At);
  subj_.origin = density_.Place(layout::kSubjAt);
  for (std::size_t i = 0; i < panelLabels_.size(); ++i) panelLabels_[i].origin = density_.Place(kPanelLabelPlaces[i]);
  label1_.font = subj_.font = font;
  for (PaintedLabel& label : panelLabels_) label.font = font;
  FitLabels();
  speedButton1_.bounds = density_.Place(layout::kSpeedButton1);
  speedButton1_.font = density_.BoldFont();
  gauge1Look_.font = font;
  LoadGlyphs();

  const std::pair<EditField*, const layout::Box*> fields[] = {{&editEnd_, &layout::kEditEnd},
                                                              {&editBegin_, &layout::kEditBegin},
                                                              {&editUrl_, &layout::kEditUrl},
                                                              {&editZero_, &layout::kEditZero}};
  for (const auto& [field, box] : fields) {
    SetFont(field->Window(), font);
    Place(field->Window(), density_.Place(*box));
  }
  Place(upDown1_.Window(), density_.Place(layout::kUpDown1));
  Place(upDown2_.Window(), density_.Place(layout::kUpDown2));
  SizeEditExt();
  PlaceControls();
}

void TForm1::SizeEditExt() {
  const HWND combo = editExt_.Window();
  const RECT closed = density_.Place(layout::kEditExt);
  const int height = closed.bottom - closed.top;
  const int itemHeight = density_.Edge(layout::kEditExtItemHeight);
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
  // The window's height is the closed box's and the open list's together; the
  // list takes what the closed box leaves, so the box has its height first.
  ::SetWindowPos(combo, nullptr, closed.left, closed.top, closed.right - closed.left,
                 height + itemHeight * layout::kEditExtDropDownCount + 2, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::LoadGlyphs() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  auto load = [&](Glyph& glyph, POINT at, int id) {
    glyph.at = density_.Place(at);
    glyph.bitmap.reset(static_cast<HBITMAP>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!glyph.bitmap) ThrowLastError("LoadImage(glyph)");
    // The transparent colour is the picture's bottom-left pixel.
    BITMAP info{};
    ::GetObjectW(glyph.bitmap.get(), sizeof info, &info);
    glyph.size = info.bmWidth;
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    SelectScope select(dc.get(), glyph.bitmap.get());
    glyph.transparent = ::GetPixel(dc.get(), 0, info.bmHeight - 1);
  };
  load(image1_, layout::kImage1At, density_.CloseGlyph());
  load(image3_, layout::kImage3At, density_.MinimizeGlyph());
}

void TForm1::FitLabels() {
  WindowDc dc(form_.get());
  label1_.FitToText(dc.get());
  subj_.FitToText(dc.get());
  for (PaintedLabel& label : panelLabels_) label.FitToText(dc.get());
}

RECT TForm1::WindowRectAt(const FormDensity& density) const {
  const RECT client{0, 0, density.Edge(layout::kFormWidth), density.Edge(layout::kFormHeight)};
  const auto style = static_cast<DWORD>(::GetWindowLongW(form_.get(), GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongW(form_.get(), GWL_EXSTYLE));
  return DpiApi::System().WindowRectForClient(client, style, exStyle, density.Dpi());
}

void TForm1::ResizeToDensity() {
  const RECT window = WindowRectAt(density_);
  ::SetWindowPos(form_.get(), nullptr, 0, 0, window.right - window.left, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::OnDpiChanged(UINT dpi, const RECT& suggested) {
  // The fonts of before go only once no control uses them any more.
  const FormDensity before = std::exchange(density_, FormDensity(dpi));
  icons_.Apply(form_.get(), dpi);
  ApplyDensity();
  // The window takes the system's place for it. Its size, which the user
  // cannot change, is its own at the new density: where the system asks
  // (WM_GETDPISCALEDSIZE) that is the size it suggests too.
  RECT place = suggested;
  if (!::IsZoomed(form_.get()) && !::IsIconic(form_.get())) {
    const RECT own = WindowRectAt(density_);
    place.right = place.left + (own.right - own.left);
    place.bottom = place.top + (own.bottom - own.top);
  }
  ::SetWindowPos(form_.get(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceControls();
  ::RedrawWindow(form_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

BOOL TForm1::OnGetDpiScaledSize(UINT dpi, SIZE& size) const {
  if (::IsZoomed(form_.get())) return FALSE;  // the system places a maximized window itself
  const RECT window = WindowRectAt(FormDensity(dpi));
  size = {window.right - window.left, window.bottom - window.top};
  return TRUE;
}

}  // namespace marbelo::win
