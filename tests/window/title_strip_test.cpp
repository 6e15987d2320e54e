// The title strip under Wine: what drags the window, the two glyphs, the ticker
// and how the glyphs come out on the screen.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/window_models/ticker.h"
#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/program_process.h"
#include "tests/window/support/screen_pixels.h"
#include "resources/resource_ids.h"
#include "win32/handles.h"
#include "win32/text_convert.h"

namespace marbelo::test {
namespace {

using win::TWindowState;

// The colour that every exactly white glyph pixel must come out as once drawn on Panel2.
constexpr COLORREF kPanel2Face = RGB(0xD4, 0xD0, 0xC8);
// A near-white colour that must be drawn as itself. It catches a transparency test that matches
// "close to white" instead of exactly white.
constexpr COLORREF kHighlight = RGB(0xE4, 0xE4, 0xE5);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// Casting to WORD keeps a negative coordinate such as -30 as its low 16 bits, which the receiving
// side reads back as -30 through the signed low word.
LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// Clicks are sent, not posted, so Panel2's button handlers run before the send returns; the pump
// after the release runs whatever they left queued.
class TitleStripTest : public FormTest {
 protected:
  // The left button going down and coming up on Panel2, at points in its client area.
  void ClickPanel2(POINT down, POINT up) {
    ::SendMessageW(form_->Panel2(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(down));
    ::SendMessageW(form_->Panel2(), WM_LBUTTONUP, 0, PointParam(up));
    Pump();
  }
  void ClickPanel2(POINT at) { ClickPanel2(at, at); }
};

// --- What a press on each part of the window does -------------------------

enum class Answer { Caption, PanelClient, NotCaption };
// Panel1Tree accepts Panel1 itself or any window below it, because its fields, labels and buttons
// are separate child windows.
enum class Owner { Form, Panel2, Panel1Tree };

// `at` is measured from the window's top-left corner, frame included, and is added to
// GetWindowRect's left and top.
struct HitCase {
  const char* where;
  POINT at;  // in the window
  Owner owner;
  Answer answer;
};

TEST_F(TitleStripTest, OnlyTheFreePartsOfTheStripAnswerAsACaption) {
  ShowForm();
  const POINT label1 = Centre(form_->LabelBounds(win::Control::Label1));
  const POINT subj = Centre(form_->LabelBounds(win::Control::Subj));
  // The margin and panel points pin each edge of Panel2 to a few pixels: it starts between x 431
  // and 434, ends between 482 and 486, and lies between y 1 and 2 at the top and 19 and 20 at the
  // bottom.
  const HitCase cases[] = {
      {"bare strip between the labels", {140, 11}, Owner::Form, Answer::Caption},
      {"bare strip left of Panel2", {420, 11}, Owner::Form, Answer::Caption},
      {"bare strip under Label1", {20, 18}, Owner::Form, Answer::Caption},
      {"Label1", label1, Owner::Form, Answer::Caption},
      {"Subj", subj, Owner::Form, Answer::Caption},
      {"Bevel1 top-left corner", {0, 0}, Owner::Form, Answer::Caption},
      {"Bevel1 bottom edge", {250, 21}, Owner::Form, Answer::Caption},
      {"Bevel1 bottom-right corner", {487, 21}, Owner::Form, Answer::Caption},
      {"margin above Panel2", {460, 1}, Owner::Form, Answer::Caption},
      {"margin below Panel2", {460, 20}, Owner::Form, Answer::Caption},
      {"margin right of Panel2", {486, 10}, Owner::Form, Answer::Caption},
      {"margin left of Panel2", {431, 10}, Owner::Form, Answer::Caption},
      {"Panel2 left of the minimize glyph", {434, 10}, Owner::Panel2, Answer::PanelClient},
      {"Panel2 between the glyphs", {459, 10}, Owner::Panel2, Answer::PanelClient},
      {"Panel2 right of the close glyph", {482, 10}, Owner::Panel2, Answer::PanelClient},
      {"Panel2 top bevel", {450, 2}, Owner::Panel2, Answer::PanelClient},
      {"Panel2 bottom bevel", {450, 19}, Owner::Panel2, Answer::PanelClient},
      {"minimize glyph", {447, 10}, Owner::Panel2, Answer::PanelClient},
      {"close glyph", {471, 10}, Owner::Panel2, Answer::PanelClient},
      {"Panel1 top-left bevel", {0, 22}, Owner::Panel1Tree, Answer::NotCaption},
      {"Panel1 bare, beside Label7", {330, 30}, Owner::Panel1Tree, Answer::NotCaption},
      {"Panel1 bottom-right corner", {487, 135}, Owner::Panel1Tree, Answer::NotCaption},
      {"Label2 on Panel1", {20, 36}, Owner::Panel1Tree, Answer::NotCaption},
      {"EditURL", {200, 55}, Owner::Panel1Tree, Answer::NotCaption},
      {"EditExt", {440, 56}, Owner::Panel1Tree, Answer::NotCaption},
      {"EditBegin", {48, 95}, Owner::Panel1Tree, Answer::NotCaption},
      {"UpDown1", {98, 95}, Owner::Panel1Tree, Answer::NotCaption},
      {"SpeedButton1", {412, 88}, Owner::Panel1Tree, Answer::NotCaption},
      {"Gauge1", {240, 119}, Owner::Panel1Tree, Answer::NotCaption},
  };
  RECT window;
  ASSERT_TRUE(::GetWindowRect(form_->Handle(), &window));
  for (const HitCase& c : cases) {
    // WindowFromPoint and WM_NCHITTEST both take screen coordinates. For example, a window at
    // 100,50 turns {140, 11} into 240,61.
    const POINT screen{window.left + c.at.x, window.top + c.at.y};
    const HWND under = ::WindowFromPoint(screen);
    switch (c.owner) {
      case Owner::Form: EXPECT_EQ(under, form_->Handle()) << c.where; break;
      case Owner::Panel2: EXPECT_EQ(under, form_->Panel2()) << c.where; break;
      case Owner::Panel1Tree:
        EXPECT_TRUE(under == form_->Panel1() || ::IsChild(form_->Panel1(), under)) << c.where;
        break;
    }
    // The hit test goes to the window found under the point, so each child answers for itself
    // instead of the form answering for it.
    const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, PointParam(screen));
    switch (c.answer) {
      case Answer::Caption: EXPECT_EQ(hit, HTCAPTION) << c.where; break;
      case Answer::PanelClient: EXPECT_EQ(hit, HTCLIENT) << c.where; break;
      // The Panel1 cases check only that the answer is not a caption, because edits, the up-down,
      // the gauge and bare panel may each return different hit codes.
      case Answer::NotCaption: EXPECT_NE(hit, HTCAPTION) << c.where; break;
    }
  }
}

TEST_F(TitleStripTest, DoubleClickOnTheStripDoesNotMaximize) {
  ShowForm();
  RECT before, after;
  ::GetWindowRect(form_->Handle(), &before);
  // 140,11 is the same bare strip point that answers HTCAPTION above; a caption double click is
  // what the default window procedure can turn into a maximize.
  const POINT screen{before.left + 140, before.top + 11};
  ::SendMessageW(form_->Handle(), WM_NCLBUTTONDBLCLK, HTCAPTION, PointParam(screen));
  Pump();
  ::GetWindowRect(form_->Handle(), &after);
  // Both the system's zoomed state and the form's own WindowState are checked, and then the
  // unchanged rectangle is compared as well.
  EXPECT_FALSE(::IsZoomed(form_->Handle()));
  EXPECT_EQ(form_->WindowState(), TWindowState::wsNormal);
  EXPECT_TRUE(::EqualRect(&before, &after));
}

// --- The close glyph ------------------------------------------------------

TEST_F(TitleStripTest, CloseGlyphClickRunsTheCloseSequenceOnce) {
  ShowForm();
  const POINT close = Centre(form_->Image1Bounds());
  ::SendMessageW(form_->Panel2(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(close));
  EXPECT_EQ(::GetCapture(), form_->Panel2()) << "the press holds the mouse until the release";
  ::SendMessageW(form_->Panel2(), WM_LBUTTONUP, 0, PointParam(close));
  // The release must give the capture back, or later mouse input would keep going to Panel2.
  EXPECT_EQ(::GetCapture(), nullptr);
  Pump();
  // Exactly one run: a close started by both the press and the release would count 2.
  EXPECT_EQ(form_->FormCloseRuns(), 1);
  EXPECT_EQ(form_->Lines(), nullptr);
  EXPECT_TRUE(quitPosted_);
}

TEST_F(TitleStripTest, PressOnAGlyphReleasedElsewhereFiresNothing) {
  ShowForm();
  const POINT close = Centre(form_->Image1Bounds());
  const POINT minimize = Centre(form_->Image3Bounds());
  struct Case {
    const char* where;
    POINT down, up;  // in Panel2
  };
  // The close glyph spans x 32 to 46 (centre 39 = 32 + 7), so x 47 is the first column past it, y
  // 40 is below the 18-pixel panel, and x -30 is left of it.
  const Case cases[] = {
      {"close, released between the glyphs", close, {27, 8}},
      {"close, released over the minimize glyph", close, minimize},
      {"close, released left of the panel", close, {-30, 8}},
      {"close, released below the panel", close, {39, 40}},
      {"close, released one pixel right of it", close, {47, 8}},
      {"minimize, released over the close glyph", minimize, close},
      {"between the glyphs, released over the close glyph", {27, 8}, close},
  };
  for (const Case& c : cases) {
    // Each case starts with its own press. The capture check after each one makes sure no
    // half-finished press carries over into the next case.
    ClickPanel2(c.down, c.up);
    EXPECT_EQ(form_->FormCloseRuns(), 0) << c.where;
    EXPECT_FALSE(quitPosted_) << c.where;
    EXPECT_FALSE(::IsIconic(form_->Handle())) << c.where;
    EXPECT_EQ(::GetCapture(), nullptr) << c.where;
  }
  // None of them left a press behind: a whole click still closes, once.
  ClickPanel2(close);
  // A full click after all of those still closes exactly once, so none of the earlier cases left a
  // press that would fire now or twice.
  EXPECT_EQ(form_->FormCloseRuns(), 1);
  EXPECT_TRUE(quitPosted_);
}

// The Panel2 window of another process's main window: the TPanel child under the glyphs.
HWND GlyphPanelOf(HWND form) {
  // The point is in the form's client coordinates, between the two glyphs. The class check returns
  // null if some other child, or none, is there.
  const HWND panel = ::ChildWindowFromPointEx(form, {460, 10}, CWP_SKIPINVISIBLE);
  // Sixteen characters hold "TPanel". A longer class name is cut short and then fails the
  // comparison, which is still the right answer.
  wchar_t className[16] = {};
  ::GetClassNameW(panel, className, 16);
  return std::wstring(className) == L"TPanel" ? panel : nullptr;
}

TEST(ProgramTitleStrip, ClickOnTheCloseGlyphEndsTheProgramWithExitCodeZero) {
  EmptyClipboardNow();
  ProgramProcess program;
  const HWND window = program.WaitForWindow();
  ASSERT_NE(window, nullptr);
  const HWND panel2 = GlyphPanelOf(window);
  ASSERT_NE(panel2, nullptr);
  RECT bounds;
  ::GetWindowRect(panel2, &bounds);
  // 54 by 18 is also the size the glyph test expects when it captures Panel2 in this process.
  EXPECT_EQ(bounds.right - bounds.left, 54);
  EXPECT_EQ(bounds.bottom - bounds.top, 18);
  // The 15-pixel close image starts at 32,1 in the panel, and 7 is its centre offset, (15 - 1) /
  // 2. Posting both messages to one window puts the press and the release through the program's
  // own loop in that order.
  const POINT close{32 + 7, 1 + 7};
  ::PostMessageW(panel2, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(close));
  ::PostMessageW(panel2, WM_LBUTTONUP, 0, PointParam(close));
  // An exit code of 0 means the program ended by itself; 0xFFFFFFFF means it did not end within 20
  // s, and the fixture's forced end would give 99.
  EXPECT_EQ(program.WaitForExit(), 0u);
}

// --- The minimize glyph ---------------------------------------------------

TEST_F(TitleStripTest, MinimizeGlyphMinimizesAgainAfterTheSystemRestores) {
  ShowForm();
  const POINT minimize = Centre(form_->Image3Bounds());
  const HWND form = form_->Handle();
  ClickPanel2(minimize);
  EXPECT_TRUE(::IsIconic(form));
  EXPECT_EQ(form_->WindowState(), TWindowState::wsMinimized);

  ::ShowWindow(form, SW_RESTORE);
  // After the system restore, both the iconic state and the form's WindowState must go back to
  // normal; otherwise the second click below could find the form still marked minimized.
  Pump();
  EXPECT_FALSE(::IsIconic(form));
  EXPECT_EQ(form_->WindowState(), TWindowState::wsNormal);

  ClickPanel2(minimize);
  EXPECT_TRUE(::IsIconic(form));
  EXPECT_EQ(form_->WindowState(), TWindowState::wsMinimized);
  // The minimize path must never start the close sequence.
  EXPECT_EQ(form_->FormCloseRuns(), 0);
}

// --- The ticker -----------------------------------------------------------

TEST_F(TitleStripTest, TickerTypesTheTextOneCharacterATickAndStartsAgain) {
  CreateForm();  // never pumped below: only the direct calls tick
  const std::wstring text = win::FromCp1251(Cp1251Text(kTickerText));
  const int n = static_cast<int>(text.size());
  const RECT empty = form_->LabelBounds(win::Control::Subj);
  std::vector<RECT> firstCycle;
  // 2n + 1 ticks cover one full cycle, a second one, and the first tick of a third, so the wrap is
  // checked twice.
  for (int tick = 1; tick <= 2 * n + 1; ++tick) {
    form_->Timer1Timer();
    // k runs from 1 to n and then wraps. With n = 10, tick 10 gives 10, tick 11 gives 1, and tick
    // 21 gives 1 again.
    const int k = (tick - 1) % n + 1;
    ASSERT_EQ(form_->SubjCaption(), text.substr(0, static_cast<std::size_t>(k)) + L"_") << "tick " << tick;
    ASSERT_EQ(form_->Timer1Tag(), k) << "tick " << tick;

    const RECT bounds = form_->LabelBounds(win::Control::Subj);
    EXPECT_EQ(bounds.left, 176) << "tick " << tick;
    EXPECT_EQ(bounds.top, 4) << "tick " << tick;
    EXPECT_EQ(bounds.bottom - bounds.top, 13) << "tick " << tick;
    // Panel2's left edge lies between x 431 and 434 in the hit cases, so 432 keeps even the full
    // text clear of it.
    EXPECT_LE(bounds.right, 432) << "tick " << tick << ": the ticker runs into Panel2";
    if (tick <= n) {
      // Tick 1 is compared with the label's bounds before any tick, while its caption was still
      // empty.
      const RECT& previous = tick == 1 ? empty : firstCycle.back();
      EXPECT_GT(bounds.right, previous.right) << "tick " << tick << ": the label grows with its text";
      firstCycle.push_back(bounds);
    } else {
      // In the second cycle, the rectangle for k is compared with the one stored at index k - 1 in
      // the first cycle.
      EXPECT_TRUE(::EqualRect(&bounds, &firstCycle[static_cast<std::size_t>(k - 1)]))
          << "tick " << tick << ": the same text takes the same room";
    }
  }
}

TEST_F(TitleStripTest, TicksArriveFromTheTimerThroughTheLoopAlsoWhileMinimized) {
  ShowForm();
  const std::wstring text = win::FromCp1251(Cp1251Text(kTickerText));
  ASSERT_TRUE(PumpUntil([&] { return !form_->SubjCaption().empty(); })) << "no tick within 5 s";
  const int k = form_->Timer1Tag();
  ASSERT_GE(k, 1);
  EXPECT_EQ(form_->SubjCaption(), text.substr(0, static_cast<std::size_t>(k)) + L"_");

  // The ticker must keep running while the form is minimized, so the timer messages must still
  // reach it through the loop while the window is iconic.
  ClickPanel2(Centre(form_->Image3Bounds()));
  ASSERT_TRUE(::IsIconic(form_->Handle()));
  const std::wstring shown = form_->SubjCaption();
  EXPECT_TRUE(PumpUntil([&] { return form_->SubjCaption() != shown; })) << "the ticker stood still while minimized";
}

TEST_F(TitleStripTest, TicksComeEveryTwoHundredMilliseconds) {
  ShowForm();
  // The median gap between ticks: a tick that comes late on a busy machine does not move it.
  using Clock = std::chrono::steady_clock;
  std::vector<double> gaps;
  // The tag changes on every tick, so each change marks a tick, and the clock is read as soon as
  // the loop sees it.
  std::int32_t tag = form_->Timer1Tag();
  std::optional<Clock::time_point> last;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (gaps.size() < 9 && Clock::now() < deadline) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    // The wait above returns on input or after 5 ms, so this loop polls without spinning the
    // processor.
    Pump();
    if (form_->Timer1Tag() == tag) continue;
    tag = form_->Timer1Tag();
    const auto now = Clock::now();
    // The first tick only sets `last`, so ten ticks give the nine gaps asked for.
    if (last) gaps.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
    last = now;
  }
  ASSERT_EQ(gaps.size(), 9u) << "too few ticks within 10 s";
  std::sort(gaps.begin(), gaps.end());
  // After sorting, gaps[4] is the median of nine. The range 150 to 300 ms brackets a 200 ms timer.
  EXPECT_GE(gaps[4], 150.0);
  EXPECT_LE(gaps[4], 300.0);
}

// --- The glyphs as drawn --------------------------------------------------

TEST_F(TitleStripTest, GlyphsShowThePanelOnlyThroughTheirExactlyWhitePixels) {
  ShowForm();
  ::RedrawWindow(form_->Panel2(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The forced repaint just above makes this capture read freshly drawn pixels.
  const Picture panel = Capture(form_->Panel2());
  ASSERT_EQ(panel.width, 54);
  ASSERT_EQ(panel.height, 18);

  struct GlyphCase {
    const char* name;
    int id;
    RECT bounds;  // in Panel2
  };
  const GlyphCase glyphs[] = {{"close", IDB_GLYPH_CLOSE(15), form_->Image1Bounds()},
                              {"minimize", IDB_GLYPH_MINIMIZE(15), form_->Image3Bounds()}};
  for (const GlyphCase& glyph : glyphs) {
    const Picture bitmap = LoadPicture(glyph.id);
    ASSERT_EQ(bitmap.width, 15) << glyph.name;
    ASSERT_EQ(bitmap.height, 15) << glyph.name;
    ASSERT_EQ(bitmap.At(0, 14), kWhite) << glyph.name << ": the bottom-left pixel picks the transparent colour";
    int highlights = 0;
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
        const COLORREF source = bitmap.At(x, y);
        const COLORREF drawn = panel.At(glyph.bounds.left + x, glyph.bounds.top + y);
        // The comparison is exact: only pure white becomes the panel face, and every other source
        // colour, including the near-white highlight, must appear unchanged.
        const COLORREF expected = source == kWhite ? kPanel2Face : source;
        highlights += source == kHighlight;
        EXPECT_EQ(Hex(drawn), Hex(expected)) << glyph.name << " pixel " << x << "," << y;
      }
    }
    // Counting highlights makes sure the exactness check above met at least one near-white pixel,
    // so the test cannot pass without ever testing one.
    EXPECT_GT(highlights, 0) << glyph.name << ": the near-white highlight is part of the picture";
  }

  // The minimize glyph's bar: 7 by 2 pixels of one dark colour, drawn as such.
  const Picture minimize = LoadPicture(IDB_GLYPH_MINIMIZE(15));
  const RECT at = form_->Image3Bounds();
  // The bar's colour is taken from its top-left pixel. The loops then check the 7 by 2 block in
  // columns 4 to 10 and rows 6 to 7, both in the bitmap and on the screen.
  const COLORREF bar = minimize.At(4, 6);
  for (int y = 6; y <= 7; ++y) {
    for (int x = 4; x <= 10; ++x) {
      EXPECT_EQ(Hex(minimize.At(x, y)), Hex(bar)) << "bar pixel " << x << "," << y;
      EXPECT_EQ(Hex(panel.At(at.left + x, at.top + y)), Hex(bar)) << "bar pixel " << x << "," << y;
    }
  }
  // The checks one column outside each end pin the bar's width to exactly 7.
  EXPECT_NE(Hex(minimize.At(3, 6)), Hex(bar)) << "the bar starts at column 4";
  EXPECT_NE(Hex(minimize.At(11, 7)), Hex(bar)) << "the bar ends at column 10";
}

}  // namespace
}  // namespace marbelo::test
