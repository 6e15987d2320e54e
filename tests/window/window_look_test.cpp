// How the window looks on the screen: the painted texts of the labels and the
// button, the flat frame of the extension box, and the system colours after
// the desktop scheme changes.
#include <windows.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "screen_pixels.h"
#include "win32/handles.h"

namespace marbelo::test {
namespace {

constexpr COLORREF kMoneyGreen = RGB(0xC0, 0xDC, 0xC0);
constexpr COLORREF kNavy = RGB(0x00, 0x00, 0x80);
constexpr COLORREF kLabelFace = RGB(0xD4, 0xD0, 0xC8);
constexpr COLORREF kBlack = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kFieldFace = RGB(0xA6, 0xA6, 0xA6);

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

// A text as it must look: its background, then the text in its colour, or
// the classic disabled look (highlight one pixel down and right, then shadow).
struct ExpectedText {
  const char* name;
  std::wstring text;
  COLORREF background;
  COLORREF color;
  bool disabled;
  bool bold;
  UINT format;
};

Picture Render(const ExpectedText& expected, int width, int height) {
  win::WindowDc screen(nullptr);
  win::UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
  win::UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
  const win::UniqueFont font = DesignFont(expected.bold ? FW_BOLD : FW_NORMAL);
  {
    win::SelectScope selectBitmap(memory.get(), bitmap.get());
    win::SelectScope selectFont(memory.get(), font.get());
    RECT r{0, 0, width, height};
    win::UniqueBrush background(::CreateSolidBrush(expected.background));
    ::FillRect(memory.get(), &r, background.get());
    ::SetBkMode(memory.get(), TRANSPARENT);
    const int length = static_cast<int>(expected.text.size());
    if (expected.disabled) {
      RECT offset{1, 1, width + 1, height + 1};
      ::SetTextColor(memory.get(), ::GetSysColor(COLOR_BTNHIGHLIGHT));
      ::DrawTextW(memory.get(), expected.text.c_str(), length, &offset, expected.format);
      ::SetTextColor(memory.get(), ::GetSysColor(COLOR_BTNSHADOW));
    } else {
      ::SetTextColor(memory.get(), expected.color);
    }
    ::DrawTextW(memory.get(), expected.text.c_str(), length, &r, expected.format);
  }
  return {width, height, PixelsOf(memory.get(), bitmap.get(), width, height)};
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
  constexpr UINT kLabel = DT_LEFT | DT_SINGLELINE | DT_NOCLIP;
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  struct Case {
    ExpectedText expected;
    HWND parent;
    RECT bounds;
  };
  const Case cases[] = {
      {{"Label1", L"[ Marbelo v 1.0 ]", kMoneyGreen, kNavy, false, false, kLabel}, form_->Handle(),
       form_->LabelBounds(1)},
      {{"Label2", L"URL:  (например http://www.site.ru/pics/)", kLabelFace, kBlack, false, false, kLabel},
       form_->Panel1(), form_->LabelBounds(2)},
      {{"Label3", L"Тип файлов", kLabelFace, kBlack, false, false, kLabel}, form_->Panel1(), form_->LabelBounds(3)},
      {{"Label4", L"Начиная с", kLabelFace, kBlack, false, false, kLabel}, form_->Panel1(), form_->LabelBounds(4)},
      {{"Label5", L"Завершая", kLabelFace, kBlack, false, false, kLabel}, form_->Panel1(), form_->LabelBounds(5)},
      {{"Label6", L"Доп. нули в имени", kLabelFace, kBlack, false, false, kLabel}, form_->Panel1(),
       form_->LabelBounds(6)},
      {{"Label7", L"Dazo MARBELO", face, 0, true, false, kLabel}, form_->Panel1(), form_->LabelBounds(7)},
      {{"SpeedButton1", L"[ Создать ]", face, ::GetSysColor(COLOR_WINDOWTEXT), false, true,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE},
       form_->Panel1(), form_->SpeedButton1Bounds()},
  };
  const Picture window = Capture(form_->Handle());
  const Picture panel1 = Capture(form_->Panel1());
  for (const Case& c : cases) {
    const Picture shown = Cut(c.parent == form_->Handle() ? window : panel1, c.bounds);
    const Picture expected = Render(c.expected, shown.width, shown.height);
    EXPECT_EQ(Difference(shown, expected), "") << c.expected.name;
  }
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
  for (COLORREF c : ring(field, 1)) ASSERT_EQ(Hex(c), Hex(kFieldFace)) << "EditURL's face";

  const Picture box = CaptureWholeWindow(form_->EditExt().Window());
  ASSERT_EQ(box.height, 21);
  int outer = 0, inner = 0;
  for (COLORREF c : ring(box, 0)) outer += c != frame;
  for (COLORREF c : ring(box, 1)) inner += c != kFieldFace;
  EXPECT_EQ(outer, 0) << "pixels of the box's outer ring not in the fields' frame colour " << Hex(frame);
  EXPECT_EQ(inner, 0) << "pixels of the box's second ring not in the face colour, as a 3-D edge draws them";
  // Between that and the edit part, only the face shows, as in a field.
  COMBOBOXINFO parts{sizeof parts};
  ASSERT_TRUE(::GetComboBoxInfo(form_->EditExt().Window(), &parts));
  RECT around = parts.rcItem;
  ::InflateRect(&around, 1, 1);
  int padding = 0;
  for (int x = around.left; x < around.right; ++x) {
    padding += box.At(x, around.top) != kFieldFace;
    padding += box.At(x, around.bottom - 1) != kFieldFace;
  }
  for (int y = around.top; y < around.bottom; ++y) {
    padding += box.At(around.left, y) != kFieldFace;
    padding += box.At(around.right - 1, y) != kFieldFace;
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

  const RECT label7 = form_->LabelBounds(7);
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
