// The window at each screen density: the real program started at a density
// set for it and read from outside, as the user sees it; and the form in this
// process told that it moved to a screen of another density.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/window_models/ticker.h"
#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/program_process.h"
#include "resources/resource_ids.h"
#include "tests/window/support/form/screen_density.h"
#include "tests/window/support/screen_pixels.h"
#include "win32/handles.h"

namespace marbelo::test {
namespace {

struct Density {
  DWORD dpi;
  int fontHeight;  // 8 points: -11 pixels at 96, the density's share of it elsewhere
  int textHeight;  // what Wine's Tahoma, the face with Cyrillic letters the window takes here, measures then
  int closeGlyph, minimizeGlyph;  // drawn for that size
  int smallIcon;                  // the task bar's icon size there
};
const Density kDensities[] = {
    {96, -11, 13, IDB_GLYPH_CLOSE(15), IDB_GLYPH_MINIMIZE(15), 16},
    {120, -14, 17, IDB_GLYPH_CLOSE(19), IDB_GLYPH_MINIMIZE(19), 20},
    {144, -17, 21, IDB_GLYPH_CLOSE(23), IDB_GLYPH_MINIMIZE(23), 24},
    {192, -22, 27, IDB_GLYPH_CLOSE(30), IDB_GLYPH_MINIMIZE(30), 32},
};

// A design edge at text height h: its share of h / 13, rounded.
int Scaled(int v, int h) { return (2 * v * h + 13) / 26; }
// The scaled pixel that the centre of a design pixel falls in: inside
// whatever box holds the design pixel.
int ScaledPixel(int v, int h) { return (2 * v + 1) * h / 26; }

struct Control {
  const char* name;
  const wchar_t* className;
  int left, top, width, height;  // at 96 pixels per inch, in the parent
};
// The window's children, then Panel1's, in the order in which they are stacked.
const Control kFormChildren[] = {{"Panel1", L"TPanel", 0, 22, 488, 114}, {"Panel2", L"TPanel", 432, 2, 54, 18}};
const Control kPanel1Children[] = {
    {"EditEnd", L"Edit", 120, 64, 81, 19},
    {"EditBegin", L"Edit", 8, 64, 81, 19},
    {"EditURL", L"Edit", 8, 24, 385, 19},
    {"UpDown1", L"msctls_updown32", 90, 63, 16, 20},
    {"UpDown2", L"msctls_updown32", 202, 63, 16, 20},
    {"EditZero", L"Edit", 240, 64, 97, 19},
    {"EditExt", L"ComboBox", 400, 24, 81, 21},
};

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

RECT InParent(HWND child) {
  RECT r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Text(const RECT& r) {
  std::ostringstream text;
  text << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
  return text.str();
}

// Each control of the table is the window at its place in the stacking order, at its scaled rectangle.
void ExpectControls(HWND parent, const std::vector<Control>& table, int h) {
  const std::vector<HWND> children = Children(parent);
  ASSERT_EQ(children.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Control& c = table[i];
    EXPECT_EQ(ClassOf(children[i]), c.className) << c.name;
    const RECT expected{Scaled(c.left, h), Scaled(c.top, h), Scaled(c.left + c.width, h), Scaled(c.top + c.height, h)};
    EXPECT_EQ(Text(InParent(children[i])), Text(expected)) << c.name;
  }
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

void ExpectHitTests(HWND form, HWND panel1, HWND panel2, int h) {
  enum class Owner { Form, Panel2, Panel1Tree };
  struct Case {
    const char* where;
    int x, y;  // at 96 pixels per inch, in the window
    Owner owner;
  };
  const Case cases[] = {
      {"bare strip between the labels", 140, 11, Owner::Form},
      {"Bevel1 bottom edge", 250, 21, Owner::Form},
      {"margin above Panel2", 460, 1, Owner::Form},
      {"margin below Panel2", 460, 20, Owner::Form},
      {"margin left of Panel2", 431, 10, Owner::Form},
      {"margin right of Panel2", 486, 10, Owner::Form},
      {"Panel2 between the glyphs", 459, 10, Owner::Panel2},
      {"close glyph", 471, 10, Owner::Panel2},
      {"Panel1 top-left bevel", 0, 22, Owner::Panel1Tree},
      {"Panel1 beside Label7", 330, 30, Owner::Panel1Tree},
      {"EditURL", 200, 55, Owner::Panel1Tree},
      {"SpeedButton1", 412, 88, Owner::Panel1Tree},
      {"Gauge1", 240, 119, Owner::Panel1Tree},
      {"bottom-right corner", 487, 135, Owner::Panel1Tree},
  };
  RECT window;
  ::GetWindowRect(form, &window);
  for (const Case& c : cases) {
    const POINT screen{window.left + ScaledPixel(c.x, h), window.top + ScaledPixel(c.y, h)};
    const HWND under = ::WindowFromPoint(screen);
    const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, PointParam(screen));
    switch (c.owner) {
      case Owner::Form:
        EXPECT_EQ(under, form) << c.where;
        EXPECT_EQ(hit, HTCAPTION) << c.where;
        break;
      case Owner::Panel2:
        EXPECT_EQ(under, panel2) << c.where;
        EXPECT_EQ(hit, HTCLIENT) << c.where;
        break;
      case Owner::Panel1Tree:
        EXPECT_TRUE(under == panel1 || ::IsChild(panel1, under)) << c.where;
        EXPECT_NE(hit, HTCAPTION) << c.where;
        break;
    }
  }
}

// The glyph drawn for the density, pixel for pixel, where the scaled layout puts it.
void ExpectGlyph(const Picture& panel, const char* name, int id, POINT at) {
  constexpr COLORREF kPanel2Face = RGB(0xD4, 0xD0, 0xC8), kWhite = RGB(0xFF, 0xFF, 0xFF);
  const Picture glyph = LoadPicture(id);
  ASSERT_LE(at.x + glyph.width, panel.width) << name;
  ASSERT_LE(at.y + glyph.height, panel.height) << name;
  int wrong = 0;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      const COLORREF source = glyph.At(x, y);
      const COLORREF expected = source == kWhite ? kPanel2Face : source;
      const COLORREF shown = panel.At(at.x + x, at.y + y);
      if (shown != expected && wrong++ < 3) {
        ADD_FAILURE() << name << " pixel " << x << "," << y << ": " << Hex(shown) << " instead of " << Hex(expected);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << name << ": pixels that differ from the " << glyph.width << "-pixel glyph";
}

// --- The real program started at each density ----------------------------

// Its icons cannot be read from here: Wine answers WM_GETICON from another process with none.
TEST(ProgramAtEachDensity, ScalesItsLayoutHitTestAndGlyphsAndClosesByTheScaledGlyph) {
  for (const Density& d : kDensities) {
    SCOPED_TRACE(std::to_string(d.dpi) + " pixels per inch");
    const int h = d.textHeight;
    std::optional<ProgramProcess> program;
    HWND form = nullptr;
    {
      const ScreenDensity density(d.dpi);
      program.emplace();
      form = program->WaitForWindow();
    }
    ASSERT_NE(form, nullptr);

    RECT client, window;
    ::GetClientRect(form, &client);
    ::GetWindowRect(form, &window);
    EXPECT_EQ(client.right, Scaled(488, h));
    EXPECT_EQ(client.bottom, Scaled(136, h));
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EXPECT_EQ(window.left, std::max(0, (width - Scaled(488, h)) / 2)) << "centred at its scaled size";
    EXPECT_EQ(window.top, std::max(0, (height - Scaled(136, h)) / 2));

    ExpectControls(form, {std::begin(kFormChildren), std::end(kFormChildren)}, h);
    const std::vector<HWND> panels = Children(form);
    ASSERT_EQ(panels.size(), 2u);
    const HWND panel1 = panels[0], panel2 = panels[1];
    ExpectControls(panel1, {std::begin(kPanel1Children), std::end(kPanel1Children)}, h);
    ExpectHitTests(form, panel1, panel2, h);

    ::RedrawWindow(panel2, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const Picture shown = Capture(panel2);
    const POINT minimize{Scaled(8, h), Scaled(1, h)}, close{Scaled(32, h), Scaled(1, h)};
    ExpectGlyph(shown, "minimize", d.minimizeGlyph, minimize);
    ExpectGlyph(shown, "close", d.closeGlyph, close);

    const int glyph = LoadPicture(d.closeGlyph).width;
    const POINT centre{close.x + glyph / 2, close.y + glyph / 2};
    ::PostMessageW(panel2, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(centre));
    ::PostMessageW(panel2, WM_LBUTTONUP, 0, PointParam(centre));
    EXPECT_EQ(program->WaitForExit(), 0u);
  }
}

// --- A move to a screen of another density, in this process ---------------

class DensityChangeTest : public FormTest {
 protected:
  // What the system sends when the window reaches a screen of density `dpi`.
  void MoveToDensity(UINT dpi, const RECT& suggested) {
    ::SendMessageW(form_->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Pump();
  }
  // The form font, as the fields have it.
  HFONT FormFont() const {
    return reinterpret_cast<HFONT>(::SendMessageW(form_->EditURL().Window(), WM_GETFONT, 0, 0));
  }
  RECT WindowRect() const {
    RECT r;
    ::GetWindowRect(form_->Handle(), &r);
    return r;
  }
};

SIZE TextSize(HFONT font, const std::wstring& text) {
  win::WindowDc dc(nullptr);
  win::SelectScope select(dc.get(), font);
  SIZE size{};
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// The height of a combo box's list while it is open.
int OpenListHeight(HWND combo) {
  ::SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  RECT list{};
  if (::GetComboBoxInfo(combo, &info)) ::GetWindowRect(info.hwndList, &list);
  ::SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  return list.bottom - list.top;
}

// The width of the window's own small icon, the task bar's; 0 without one.
int SmallIconWidth(HWND window) {
  const auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return 0;
  BITMAP mask{};
  ::GetObjectW(info.hbmMask, sizeof mask, &mask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return mask.bmWidth;
}

RECT Scaled(const RECT& design, int h) {
  return {Scaled(design.left, h), Scaled(design.top, h), Scaled(design.right, h), Scaled(design.bottom, h)};
}

// Every label at its scaled place, as wide and high as its text in the window's font, clear of its neighbours.
void ExpectLabels(const win::TForm1& form, HFONT font, int h) {
  using win::Control;
  struct Label {
    const char* name;
    Control label;
    const wchar_t* text;
    POINT at;     // at 96 pixels per inch
    int rightOf;  // the design edge it must stay left of, in its parent
  };
  const Label labels[] = {
      {"Label1", Control::Label1, L"[ Marbelo v 1.0 ]", {8, 4}, 176},
      {"Label2", Control::Label2, L"URL:  (например http://www.site.ru/pics/)", {8, 8}, 248},
      {"Label3", Control::Label3, L"Тип файлов", {400, 8}, 486},
      {"Label4", Control::Label4, L"Начиная с", {8, 48}, 120},
      {"Label5", Control::Label5, L"Завершая", {120, 48}, 240},
      {"Label6", Control::Label6, L"Доп. нули в имени", {240, 48}, 344},
      {"Label7", Control::Label7, L"Dazo MARBELO", {248, 8}, 400},
  };
  for (const Label& label : labels) {
    const RECT bounds = form.LabelBounds(label.label);
    const SIZE text = TextSize(font, label.text);
    const std::string name = label.name;
    EXPECT_EQ(bounds.left, Scaled(label.at.x, h)) << name;
    EXPECT_EQ(bounds.top, Scaled(label.at.y, h)) << name;
    EXPECT_EQ(bounds.right - bounds.left, text.cx) << name << ": fits its text";
    EXPECT_EQ(bounds.bottom - bounds.top, h) << name << ": as high as the text";
    EXPECT_LT(bounds.right, Scaled(label.rightOf, h)) << name << ": runs into its neighbour";
  }
}

// A window whose screen has another density than the system's first one: it
// takes its own (144 here, where Wine's screen is 96), never the screen's.
UINT WINAPI OnAScreenAt144(HWND) { return 144; }

TEST_F(DensityChangeTest, TheWindowTakesItsOwnDensityNotTheSystemsScreen) {
  const Density& d = kDensities[2];
  ASSERT_EQ(d.dpi, 144u);
  const win::DpiApi dpi(::GetModuleHandleW(L"user32.dll"), OnAScreenAt144);
  app_ = std::make_unique<win::TApplication>();
  form_ = std::make_unique<win::TForm1>(*app_, dpi);
  form_->Show(SW_SHOWNORMAL);
  Pump();
  RECT client;
  ::GetClientRect(form_->Handle(), &client);
  EXPECT_EQ(client.right, Scaled(488, d.textHeight));
  EXPECT_EQ(client.bottom, Scaled(136, d.textHeight));
  LOGFONTW font{};
  ::GetObjectW(FormFont(), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, d.fontHeight);
  EXPECT_EQ(form_->Image1Bounds().right - form_->Image1Bounds().left, LoadPicture(d.closeGlyph).width);
}

TEST_F(DensityChangeTest, TheWindowLaysItselfOutAgainAndKeepsTextsFocusAndSelection) {
  ShowForm();
  const RECT designWindow = WindowRect();
  form_->EditURL().SetText(L"http://example.com/pics/");
  form_->EditEnd().SetText(L"95");
  form_->EditZero().SetText(L"000");
  const HWND url = form_->EditURL().Window();
  ::SetFocus(url);
  ::SendMessageW(url, EM_SETSEL, 7, 18);

  for (const Density& d : kDensities) {
    SCOPED_TRACE(std::to_string(d.dpi) + " pixels per inch");
    const int h = d.textHeight;
    // On a screen of its own at the left, where even the widest window is whole.
    const RECT suggested{10, 30, 10 + Scaled(488, h), 30 + Scaled(136, h)};
    MoveToDensity(d.dpi, suggested);
    EXPECT_EQ(Text(WindowRect()), Text(suggested)) << "the suggested rectangle";

    const HFONT font = FormFont();
    LOGFONTW logFont{};
    ::GetObjectW(font, sizeof logFont, &logFont);
    EXPECT_EQ(logFont.lfHeight, d.fontHeight);
    EXPECT_EQ(TextSize(font, L"0").cy, h) << "the text height the layout is scaled by";

    EXPECT_EQ(Text(form_->Bevel1Bounds()), Text(Scaled({0, 0, 488, 22}, h)));
    EXPECT_EQ(Text(form_->SpeedButton1Bounds()), Text(Scaled({344, 49, 481, 84}, h)));
    EXPECT_EQ(Text(form_->Gauge1Bounds()), Text(Scaled({8, 89, 481, 106}, h)));
    EXPECT_EQ(Text(InParent(url)), Text(Scaled({8, 24, 393, 43}, h)));
    ExpectLabels(*form_, font, h);

    const HWND combo = form_->EditExt().Window();
    RECT closed;
    ::GetWindowRect(combo, &closed);
    EXPECT_EQ(closed.bottom - closed.top, Scaled(45, h) - Scaled(24, h)) << "the closed box";
    EXPECT_EQ(::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), Scaled(13, h)) << "an item of the list";
    EXPECT_EQ(OpenListHeight(combo), 4 * Scaled(13, h) + 2) << "the open list shows its four items whole";

    const int glyph = LoadPicture(d.closeGlyph).width;
    EXPECT_EQ(Text(form_->Image1Bounds()),
              Text({Scaled(32, h), Scaled(1, h), Scaled(32, h) + glyph, Scaled(1, h) + glyph}));
    EXPECT_EQ(Text(form_->Image3Bounds()),
              Text({Scaled(8, h), Scaled(1, h), Scaled(8, h) + glyph, Scaled(1, h) + glyph}));
    ::RedrawWindow(form_->Panel2(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const Picture panel = Capture(form_->Panel2());
    ExpectGlyph(panel, "close", d.closeGlyph, {Scaled(32, h), Scaled(1, h)});
    ExpectGlyph(panel, "minimize", d.minimizeGlyph, {Scaled(8, h), Scaled(1, h)});

    EXPECT_EQ(SmallIconWidth(form_->Handle()), d.smallIcon) << "the task bar's icon";

    EXPECT_EQ(form_->EditURL().Text(), L"http://example.com/pics/");
    EXPECT_EQ(form_->EditEnd().Text(), L"95");
    EXPECT_EQ(form_->EditZero().Text(), L"000");
    EXPECT_EQ(::GetFocus(), url);
    DWORD start = 0, end = 0;
    ::SendMessageW(url, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 18u);
  }

  // Back on a screen of 96: the design itself again.
  MoveToDensity(96, designWindow);
  EXPECT_EQ(Text(WindowRect()), Text(designWindow));
  EXPECT_EQ(Text(InParent(url)), Text({8, 24, 393, 43}));
  EXPECT_EQ(Text(form_->SpeedButton1Bounds()), Text({344, 49, 481, 84}));
  ExpectLabels(*form_, FormFont(), 13);
}

TEST_F(DensityChangeTest, TheTickerStaysLeftOfPanel2AtEveryDensity) {
  CreateForm();  // never pumped: only the direct calls tick
  const int n = static_cast<int>(kTickerText.size());
  for (const Density& d : kDensities) {
    SCOPED_TRACE(std::to_string(d.dpi) + " pixels per inch");
    const int h = d.textHeight;
    const RECT window = WindowRect();
    MoveToDensity(d.dpi, {window.left, window.top, window.left + Scaled(488, h), window.top + Scaled(136, h)});
    RECT panel2;
    ::GetWindowRect(form_->Panel2(), &panel2);
    ::MapWindowPoints(nullptr, form_->Handle(), reinterpret_cast<POINT*>(&panel2), 2);
    for (int tick = 1; tick <= n; ++tick) {
      form_->Timer1Timer();
      const RECT subj = form_->LabelBounds(win::Control::Subj);
      EXPECT_EQ(subj.left, Scaled(176, h)) << "tick " << tick;
      EXPECT_EQ(subj.bottom - subj.top, h) << "tick " << tick;
      EXPECT_LT(subj.right, panel2.left) << "tick " << tick << ": the ticker runs into Panel2";
    }
  }
}

TEST_F(DensityChangeTest, TheWindowAsksForItsScaledSizeAndKeepsItWhateverTheSuggestion) {
  ShowForm();
  SIZE size{732, 204};  // what the system would make of 488 x 136 at 150 %
  EXPECT_TRUE(::SendMessageW(form_->Handle(), WM_GETDPISCALEDSIZE, 144, reinterpret_cast<LPARAM>(&size)));
  EXPECT_EQ(size.cx, 788);
  EXPECT_EQ(size.cy, 220);
  // A system that does not ask suggests the linear size: the window takes the place, not the size.
  MoveToDensity(144, {300, 200, 300 + 732, 200 + 204});
  EXPECT_EQ(Text(WindowRect()), Text({300, 200, 300 + 788, 200 + 220}));
}

}  // namespace
}  // namespace marbelo::test
