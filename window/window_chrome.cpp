// The title strip: drag by the strip, the close and minimize glyphs, the address ticker.
#include "core/ticker.h"
#include "win32/text_convert.h"
#include "window/unit1.h"

namespace marbelo::win {
namespace {

constexpr TextView TickerText = kTickerText;

}  // namespace

LRESULT TForm1::HitTest(HWND window, WPARAM wParam, LPARAM lParam) {
  // Only the window's own surface gets here: the panels answer for themselves.
  const LRESULT result = ::DefWindowProcW(window, WM_NCHITTEST, wParam, lParam);
  return result == HTCLIENT ? HTCAPTION : result;
}

void TForm1::Image1Click() { ::SendMessageW(form_.get(), WM_CLOSE, 0, 0); }

void TForm1::Image3Click() {
  if (windowState_ == TWindowState::wsMinimized) return;
  windowState_ = TWindowState::wsMinimized;
  if (::IsWindowVisible(form_.get())) ::ShowWindow(form_.get(), SW_MINIMIZE);
}

void TForm1::Timer1Timer() {
  const TickerState next = TickerStep(timer1Tag_, ToCp1251(subj_.caption), TickerText);
  timer1Tag_ = next.Counter;
  SetSubjCaption(next.Shown);
}

void TForm1::SetSubjCaption(const Text& caption) {
  const std::wstring wide = FromCp1251(caption);
  if (wide == subj_.caption) return;
  InvalidateLabel(subj_);
  subj_.caption = wide;
  WindowDc dc(form_.get());
  subj_.FitToText(dc.get());
  InvalidateLabel(subj_);
}

void TForm1::OnGlyphMouse(UINT message, POINT at) {
  const RECT close = image1_.Bounds(), minimize = image3_.Bounds();
  const int under = ::PtInRect(&close, at) ? 1 : ::PtInRect(&minimize, at) ? 3 : 0;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressedGlyph_ = under;
      if (under) ::SetCapture(panel2_.get());
      return;
    case WM_LBUTTONUP: {
      const int pressed = pressedGlyph_;
      pressedGlyph_ = 0;
      if (::GetCapture() == panel2_.get()) ::ReleaseCapture();
      // A click only when the button comes up over the glyph it went down on.
      if (pressed != 0 && pressed == under) {
        if (pressed == 1) Image1Click();
        if (pressed == 3) Image3Click();
      }
      return;
    }
    case WM_CAPTURECHANGED:
      pressedGlyph_ = 0;
      return;
  }
}

}  // namespace marbelo::win
