// The real program at each screen density: the prefix's density is set before
// the program starts, and its window is read from outside, as the user sees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program_process.h"
#include "resources/resource_ids.h"
#include "screen_density.h"
#include "screen_pixels.h"

namespace marbelo::test {
namespace {

struct Density {
  DWORD dpi;
  // Wine's Tahoma, the face with Cyrillic letters that the window takes here, at
  // 8 points (-11 pixels at 96, the density's share of it elsewhere).
  int textHeight;
  int closeGlyph, minimizeGlyph;  // drawn for that size
};
const Density kDensities[] = {
    {96, 13, IDB_GLYPH_CLOSE, IDB_GLYPH_MINIMIZE},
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
    {"EditEnd", L"Edit", 120, 64, 81, 19},           {"EditBegin", L"Edit", 8, 64, 81, 19},
    {"EditURL", L"Edit", 8, 24, 385, 19},            {"UpDown1", L"msctls_updown32", 90, 63, 16, 20},
    {"UpDown2", L"msctls_updown32", 202, 63, 16, 20}, {"EditZero", L"Edit", 240, 64, 97, 19},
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
      {"bare strip between the labels", 140, 11, Owner::Form},  {"Bevel1 bottom edge", 250, 21, Owner::Form},
      {"margin above Panel2", 460, 1, Owner::Form},             {"margin below Panel2", 460, 20, Owner::Form},
      {"margin left of Panel2", 431, 10, Owner::Form},          {"margin right of Panel2", 486, 10, Owner::Form},
      {"Panel2 between the glyphs", 459, 10, Owner::Panel2},    {"close glyph", 471, 10, Owner::Panel2},
      {"Panel1 top-left bevel", 0, 22, Owner::Panel1Tree},      {"Panel1 beside Label7", 330, 30, Owner::Panel1Tree},
      {"EditURL", 200, 55, Owner::Panel1Tree},                  {"SpeedButton1", 412, 88, Owner::Panel1Tree},
      {"Gauge1", 240, 119, Owner::Panel1Tree},                  {"bottom-right corner", 487, 135, Owner::Panel1Tree},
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

}  // namespace
}  // namespace marbelo::test
