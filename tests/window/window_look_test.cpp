// How the window looks on the screen: the painted texts of the labels and the
// button as the program's own painting draws them in the design font and the
// table's colours, the flat frame of the extension box, and the system
// colours after the desktop scheme changes.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/screen_pixels.h"
#include "win32/handles.h"
#include "window/controls/painted_controls.h"
#include "window/layout/control_table.h"

namespace marbelo::test {
namespace {

using win::Control;

// "MS Sans Serif" at 8 points, or a face of the same size with Cyrillic
// letters where the system's has none.
win::UniqueFont DesignFont(int weight) {
  for (const wchar_t* face : {L"MS Sans Serif", L"Tahoma"}) {
    win::UniqueFont font(::CreateFontW(-11, 0, 0, 0, weight, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face));
    win::WindowDc dc(nullptr);
    win::SelectScope select(dc.get(), font.get());
    wchar_t picked[LF_FACESIZE] = {};
    ::GetTextFaceW(dc.get(), LF_FACESIZE, picked);
    if (::lstrcmpiW(picked, face) == 0) return font;
  }
  return win::UniqueFont(::CreateFontW(-11, 0, 0, 0, weight, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

// What the program's own painting of a control gives in a bitmap of this size.
template <typename Paint>
Picture Render(int width, int height, Paint paint) {
  win::WindowDc screen(nullptr);
  win::UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
  win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
  {
    win::SelectScope selectBitmap(memory.get(), bitmap.get());
    paint(memory.get());
  }
  return {width, height, PixelsOf(memory.get(), bitmap.get(), width, height)};
}

// A label's text as it must look: in the design font, in its colours, drawn disabled or not.
Picture RenderLabel(const std::wstring& text, COLORREF face, COLORREF ink, bool disabled, int width, int height) {
  const win::UniqueFont font = DesignFont(FW_NORMAL);
  const win::PaintedLabel label{{0, 0},     height,   width, text, win::Colour::Fixed(face), win::Colour::Fixed(ink),
                                font.get(), !disabled};
  return Render(width, height, [&](HDC dc) { win::PaintLabel(dc, label); });
}

// The button's caption as it must look with the mouse away: in the bold
// design font, in the system's button face and window text.
Picture RenderButton(const std::wstring& caption, int width, int height) {
  const win::UniqueFont font = DesignFont(FW_BOLD);
  win::SpeedButton button;
  button.button.bounds = {0, 0, width, height};
  button.caption = caption;
  button.font = font.get();
  button.face = win::Colour::Fixed(::GetSysColor(COLOR_BTNFACE));
  button.ink = win::Colour::Fixed(::GetSysColor(COLOR_WINDOWTEXT));
  return Render(width, height, [&](HDC dc) { win::PaintSpeedButton(dc, button); });
}

// The part of a capture that lies in `r`.
Picture Cut(const Picture& whole, const RECT& r) {
  Picture part{r.right - r.left, r.bottom - r.top, {}};
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) part.pixels.push_back(whole.At(x, y));
  }
  return part;
}

// How many pixels differ, and where the first one is.
std::string Difference(const Picture& shown, const Picture& expected) {
  int differing = 0;
  std::string first;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == expected.At(x, y)) continue;
      if (differing++ == 0) {
        first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(shown.At(x, y)) +
                " instead of " + Hex(expected.At(x, y));
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ," + first;
}

class WindowLookTest : public FormTest {
 protected:
  void ShowAndPaint() {
    ::SetCursorPos(0, 0);  // not over the button: its flat edge shows only under the mouse
    ShowForm();
    ::RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
  }
};

TEST_F(WindowLookTest, EveryLabelAndTheButtonShowTheirOwnTextInTheirFontAndColours) {
  ShowAndPaint();
  // Each with its text and its colours, face and ink, where it stands.
  const COLORREF buttonFace = ::GetSysColor(COLOR_BTNFACE), windowText = ::GetSysColor(COLOR_WINDOWTEXT);
  constexpr COLORREF kBlack = RGB(0x00, 0x00, 0x00);
  enum class On { Window, Panel1 };
  struct Case {
    const char* name;
    Control control;
    On on;
    std::wstring text;
    COLORREF face, ink;
    bool disabled;
  };
  const Case labels[] = {
      {"Label1", Control::Label1, On::Window, L"[ Marbelo v 1.0 ]", RGB(0xC0, 0xDC, 0xC0), RGB(0x00, 0x00, 0x80),
       false},
      {"Label2", Control::Label2, On::Panel1, L"URL:  (например http://www.site.ru/pics/)", RGB(0xD4, 0xD0, 0xC8),
       kBlack, false},
      {"Label3", Control::Label3, On::Panel1, L"Тип файлов", RGB(0xD4, 0xD0, 0xC8), kBlack, false},
      {"Label4", Control::Label4, On::Panel1, L"Начиная с", RGB(0xD4, 0xD0, 0xC8), kBlack, false},
      {"Label5", Control::Label5, On::Panel1, L"Завершая", RGB(0xD4, 0xD0, 0xC8), kBlack, false},
      {"Label6", Control::Label6, On::Panel1, L"Доп. нули в имени", RGB(0xD4, 0xD0, 0xC8), kBlack, false},
      // The disabled look takes the system's colours.
      {"Label7", Control::Label7, On::Panel1, L"Dazo MARBELO", buttonFace, windowText, true},
  };
  for (const Case& c : labels) {
    EXPECT_EQ(Hex(win::Look(c.control).face.Value()), Hex(c.face)) << c.name;
    EXPECT_EQ(Hex(win::Look(c.control).ink.Value()), Hex(c.ink)) << c.name;
  }
  EXPECT_EQ(Hex(win::Look(Control::SpeedButton1).face.Value()), Hex(buttonFace)) << "SpeedButton1";
  EXPECT_EQ(Hex(win::Look(Control::SpeedButton1).ink.Value()), Hex(windowText)) << "SpeedButton1";

  const Picture window = Capture(form_->Handle());
  const Picture panel1 = Capture(form_->Panel1());
  for (const Case& c : labels) {
    const Picture shown = Cut(c.on == On::Window ? window : panel1, form_->LabelBounds(c.control));
    const Picture expected = RenderLabel(c.text, c.face, c.ink, c.disabled, shown.width, shown.height);
    EXPECT_EQ(Difference(shown, expected), "") << c.name;
  }
  const Picture button = Cut(panel1, form_->SpeedButton1Bounds());
  EXPECT_EQ(Difference(button, RenderButton(L"[ Создать ]", button.width, button.height)), "") << "SpeedButton1";
}

TEST_F(WindowLookTest, TheExtensionBoxHasTheFlatOnePixelFrameOfTheFields) {
  ShowAndPaint();
  // A field's frame: its outer ring in one colour, then its face.
  const Picture field = CaptureWholeWindow(form_->EditURL().Window());
  const COLORREF frame = field.At(0, 0);
  const auto ring = [](const Picture& p, int inset) {
    std::vector<COLORREF> pixels;
    for (int x = inset; x < p.width - inset; ++x) {
      pixels.push_back(p.At(x, inset));
      pixels.push_back(p.At(x, p.height - 1 - inset));
    }
    for (int y = inset; y < p.height - inset; ++y) {
      pixels.push_back(p.At(inset, y));
      pixels.push_back(p.At(p.width - 1 - inset, y));
    }
    return pixels;
  };
  for (COLORREF c : ring(field, 0)) ASSERT_EQ(Hex(c), Hex(frame)) << "EditURL's frame";
  const COLORREF fieldFace = RGB(0xA6, 0xA6, 0xA6);
  ASSERT_EQ(Hex(win::Look(Control::EditURL).face.Value()), Hex(fieldFace));
  for (COLORREF c : ring(field, 1)) ASSERT_EQ(Hex(c), Hex(fieldFace)) << "EditURL's face";

  const Picture box = CaptureWholeWindow(form_->EditExt().Window());
  ASSERT_EQ(box.height, 21);
  int outer = 0, inner = 0;
  for (COLORREF c : ring(box, 0)) outer += c != frame;
  for (COLORREF c : ring(box, 1)) inner += c != fieldFace;
  EXPECT_EQ(outer, 0) << "pixels of the box's outer ring not in the fields' frame colour " << Hex(frame);
  EXPECT_EQ(inner, 0) << "pixels of the box's second ring not in the face colour, as a 3-D edge draws them";
  // Between that and the edit part, only the face shows, as in a field.
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  ASSERT_TRUE(::GetComboBoxInfo(form_->EditExt().Window(), &parts));
  RECT around = parts.rcItem;
  ::InflateRect(&around, 1, 1);
  int padding = 0;
  for (int x = around.left; x < around.right; ++x) {
    padding += box.At(x, around.top) != fieldFace;
    padding += box.At(x, around.bottom - 1) != fieldFace;
  }
  for (int y = around.top; y < around.bottom; ++y) {
    padding += box.At(around.left, y) != fieldFace;
    padding += box.At(around.right - 1, y) != fieldFace;
  }
  EXPECT_EQ(padding, 0) << "pixels around the box's edit part not in the face colour";
}

TEST_F(WindowLookTest, TheSystemColoursFollowAChangeOfTheDesktopScheme) {
  ShowAndPaint();
  const int elements[] = {COLOR_BTNFACE};
  const COLORREF before = ::GetSysColor(COLOR_BTNFACE);
  const COLORREF changed = RGB(0x30, 0x70, 0xB0);
  ASSERT_TRUE(::SetSysColors(1, elements, &changed));
  Pump();
  ::UpdateWindow(form_->Panel1());
  const Picture panel = Capture(form_->Panel1());
  ASSERT_TRUE(::SetSysColors(1, elements, &before));
  Pump();

  const RECT label7 = form_->LabelBounds(Control::Label7);
  const RECT button = form_->SpeedButton1Bounds();
  struct Spot {
    const char* where;
    POINT at;
  };
  const Spot spots[] = {
      {"the bare panel, between Label7 and Label3", {350, 14}},
      {"Label7's bottom row, below its text", {label7.left + 5, label7.bottom - 1}},
      {"the button's face", {button.left + 3, button.top + 3}},
  };
  for (const Spot& spot : spots) EXPECT_EQ(Hex(panel.At(spot.at.x, spot.at.y)), Hex(changed)) << spot.where;
}

}  // namespace
}  // namespace marbelo::test
