// Through the real controls: the number check of EditBegin and EditEnd
// (and of EditZero, bound to EditEndChange) and the spinners' clicks.
#include <chrono>
#include <cstdint>
#include <string>

#include "form_fixture.h"

#include <commctrl.h>

namespace marbelo::test {
namespace {

using win::EditField;
using win::Spinner;

constexpr wchar_t kBadNumber[] = L"Некорректно введено число!";

// The control's own position, as UDM_GETPOS gives it (low 16 bits, signed).
int ControlPosition(const Spinner& spinner) {
  return static_cast<std::int16_t>(LOWORD(::SendMessageW(spinner.Window(), UDM_GETPOS, 0, 0)));
}

class NumberFieldsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
    dialogs_.Clear();
  }

  // Sets a text the program then checks, and states that it needed no message.
  void Prepare(EditField& field, const std::wstring& text) {
    const std::size_t boxes = dialogs_.Seen().size();
    field.SetText(text);
    Pump();
    ASSERT_EQ(dialogs_.Seen().size(), boxes) << "preparing " << ::testing::PrintToString(text);
  }

  // Exactly `count` new boxes since `before`, each the number check's error box.
  void ExpectErrorBoxes(std::size_t before, std::size_t count, const std::string& what) {
    const auto seen = dialogs_.Seen();
    ASSERT_EQ(seen.size(), before + count) << what;
    for (std::size_t i = before; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].text, kBadNumber) << what;
      EXPECT_EQ(seen[i].caption, L"Error") << what;
      EXPECT_TRUE(seen[i].errorIcon) << what;
      EXPECT_FALSE(seen[i].saveDialog) << what;
      EXPECT_TRUE(seen[i].formVisible) << what;
    }
  }

  // Types into the field as the keyboard does: focus, then one WM_CHAR a character.
  void Type(EditField& field, const std::wstring& characters) {
    ::SetFocus(field.Window());
    ASSERT_EQ(::GetFocus(), field.Window());
    for (wchar_t c : characters) {
      ::PostMessageW(::GetFocus(), WM_CHAR, c, 1);
      Pump();
    }
  }

  // A mouse click on one arrow of the up-down control, at the middle of that half.
  void ClickArrow(const Spinner& spinner, bool up) {
    const POINT at = PointerTo(spinner, up);
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::SendMessageW(spinner.Window(), WM_MOUSEMOVE, 0, where);
    ::SendMessageW(spinner.Window(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::SendMessageW(spinner.Window(), WM_LBUTTONUP, 0, where);
    Pump();
  }

  // The control's arrow-key stepping (UDS_ARROWKEYS), with the pointer off the
  // control: Wine's up-down ends a key press with a 250 ms timer, and if that
  // timer finds the pointer on the control it makes one more step down.
  void PressKey(const Spinner& spinner, WPARAM key) {
    ::SetCursorPos(0, 0);
    ::SendMessageW(spinner.Window(), WM_MOUSELEAVE, 0, 0);
    ::SendMessageW(spinner.Window(), WM_KEYDOWN, key, 1);
    ::SendMessageW(spinner.Window(), WM_KEYUP, key, 0xC0000001);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
      Pump();
      ::Sleep(5);
    }
  }

  // Holds the mouse on one arrow for `held`, dispatching as the loop does.
  void HoldArrow(const Spinner& spinner, bool up, std::chrono::milliseconds held) {
    const POINT at = PointerTo(spinner, up);
    // The system's own mouse moves of an earlier pointer place come first, so
    // that none of them takes the held press onto the other arrow.
    for (int i = 0; i < 40; ++i) {
      Pump();
      ::Sleep(5);
    }
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::SendMessageW(spinner.Window(), WM_MOUSEMOVE, 0, where);
    ::SendMessageW(spinner.Window(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    const auto until = std::chrono::steady_clock::now() + held;
    while (std::chrono::steady_clock::now() < until) {
      Pump();
      ::Sleep(5);
    }
    ::SendMessageW(spinner.Window(), WM_LBUTTONUP, 0, where);
    Pump();
  }

  // Lets any timer of the control run out: nothing more must happen after a click.
  void Settle() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) {
      Pump();
      ::Sleep(10);
    }
  }

  // Puts the real pointer on the arrow too, so that no mouse move the system
  // makes up takes the press off the arrow; gives the arrow's client point.
  static POINT PointerTo(const Spinner& spinner, bool up) {
    const POINT at = ArrowPoint(spinner, up);
    POINT screen = at;
    ::ClientToScreen(spinner.Window(), &screen);
    ::SetCursorPos(screen.x, screen.y);
    return at;
  }

  static POINT ArrowPoint(const Spinner& spinner, bool up) {
    RECT client;
    ::GetClientRect(spinner.Window(), &client);
    const int quarter = (client.bottom - client.top) / 4;
    return {(client.left + client.right) / 2, up ? client.top + quarter : client.bottom - quarter};
  }

  int Runs() const { return form_->ChangeHandlerRuns(); }
};

// One change of a field's text and what the check leaves behind.
struct CheckCase {
  const wchar_t* before;    // set first (a valid or blank text): the state the change starts from
  const wchar_t* text;      // the new text, set as the control's own text
  bool box;                 // the error message is shown (exactly once)
  const wchar_t* field;     // the field's text afterwards
  std::int16_t position;    // the spinner's remembered position afterwards
  int control;              // the up-down control's own position (Wine clamps to 0..100)
};

const CheckCase kBeginCases[] = {
    // Typing 1, then 2.
    {L"3", L"1", false, L"1", 1, 1},
    {L"1", L"12", false, L"12", 12, 12},
    // Two blanks, 7 and a tab: the field keeps them.
    {L"3", L"  7\t", false, L"  7\t", 7, 7},
    // A lone minus typed into an empty field.
    {L"", L"-", true, L"0", 0, 0},
    // A minus put in front of the digits.
    {L"5", L"-5", false, L"-5", -5, 0},
    {L"3", L"abc", true, L"0", 0, 0},
    {L"3", L"12a", true, L"0", 0, 0},
    {L"3", L"1 2", true, L"0", 0, 0},
    {L"3", L"0x", true, L"0", 0, 0},
    {L"3", L"$", true, L"0", 0, 0},
    {L"3", L"+", true, L"0", 0, 0},
    {L"3", L"7 \x00A0", true, L"0", 0, 0},  // a no-break space is not trimmed
    {L"3", L"$1F", false, L"$1F", 31, 31},
    {L"3", L"x1F", false, L"x1F", 31, 31},
    {L"3", L"0X1f", false, L"0X1f", 31, 31},
    {L"3", L"+5", false, L"+5", 5, 5},
    {L"3", L"007", false, L"007", 7, 7},
    {L"3", L"2147483647", false, L"2147483647", -1, 0},
    {L"3", L"2147483648", true, L"0", 0, 0},
    {L"3", L"-2147483648", false, L"-2147483648", 0, 0},
    {L"3", L"65541", false, L"65541", 5, 5},
    {L"3", L"65535", false, L"65535", -1, 0},
    {L"3", L"32768", false, L"32768", -32768, 0},
    {L"3", L"500", false, L"500", 500, 100},
    {L"3", L"0", false, L"0", 0, 0},
    // Empty and blanks only: no message, the spinner keeps its place, the field its text.
    {L"3", L"", false, L"", 3, 3},
    {L"3", L"   ", false, L"   ", 3, 3},
    {L"3", L" \t\r\n ", false, L" \t\r\n ", 3, 3},
};

TEST_F(NumberFieldsTest, EditBeginCheckThroughTheRealControls) {
  EditField& field = form_->EditBegin();
  Spinner& spinner = form_->UpDown1();
  for (const CheckCase& c : kBeginCases) {
    const std::string what = "EditBegin " + ::testing::PrintToString(std::wstring(c.before)) + " -> " +
                             ::testing::PrintToString(std::wstring(c.text));
    SCOPED_TRACE(what);
    Prepare(field, c.before);
    ASSERT_NE(field.Text(), c.text);
    const std::size_t boxes = dialogs_.Seen().size();
    const int runs = Runs();

    // WM_SETTEXT: the control sends its real EN_CHANGE to the panel.
    ::SendMessageW(field.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    Pump();

    ExpectErrorBoxes(boxes, c.box ? 1 : 0, what);
    // A bad text runs the check once more, nested, for the reset to "0".
    EXPECT_EQ(Runs() - runs, c.box ? 2 : 1);
    EXPECT_EQ(field.Text(), c.field);
    EXPECT_EQ(spinner.Remembered(), c.position);
    EXPECT_EQ(ControlPosition(spinner), c.control);
    EXPECT_EQ(form_->UpDown2().Remembered(), 0) << "the other spinner is not touched";

    // The same text once more is no change: no check, no message.
    const int settled = Runs();
    field.SetText(c.field);
    ::SendMessageW(field.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.field));
    Pump();
    EXPECT_EQ(Runs(), settled);
    EXPECT_EQ(dialogs_.Seen().size(), boxes + (c.box ? 1 : 0));
    EXPECT_EQ(spinner.Remembered(), c.position);
  }
}

TEST_F(NumberFieldsTest, TypingRunsTheCheckOnEveryKeystroke) {
  EditField& field = form_->EditBegin();
  Spinner& spinner = form_->UpDown1();
  // EditBegin holds "0": select it and type 1, then 2.
  ::SendMessageW(field.Window(), EM_SETSEL, 0, -1);
  int runs = Runs();
  Type(field, L"1");
  EXPECT_EQ(field.Text(), L"1");
  EXPECT_EQ(spinner.Remembered(), 1);
  EXPECT_EQ(ControlPosition(spinner), 1);
  EXPECT_EQ(Runs() - runs, 1);
  Type(field, L"2");
  EXPECT_EQ(field.Text(), L"12");
  EXPECT_EQ(spinner.Remembered(), 12);
  EXPECT_EQ(ControlPosition(spinner), 12);
  EXPECT_EQ(Runs() - runs, 2);
  EXPECT_TRUE(dialogs_.Seen().empty());

  // A minus typed into the emptied field: one message, then "0" and 0.
  Prepare(field, L"");
  runs = Runs();
  Type(field, L"-");
  ExpectErrorBoxes(0, 1, "typed minus");
  EXPECT_EQ(field.Text(), L"0");
  EXPECT_TRUE(::IsWindowEnabled(form_->Handle())) << "the box gave the window back";
  EXPECT_EQ(::GetFocus(), field.Window()) << "the focus is back in the field";
  EXPECT_EQ(spinner.Remembered(), 0);
  EXPECT_EQ(ControlPosition(spinner), 0);
  EXPECT_EQ(Runs() - runs, 2);

  // A minus typed in front of digits already there.
  Prepare(field, L"5");
  ::SendMessageW(field.Window(), EM_SETSEL, 0, 0);
  Type(field, L"-");
  EXPECT_EQ(field.Text(), L"-5");
  EXPECT_EQ(spinner.Remembered(), -5);
  EXPECT_EQ(dialogs_.Seen().size(), 1u);

  // A letter typed after the reset: one more message, the field back at "0".
  Prepare(field, L"8");
  ::SendMessageW(field.Window(), EM_SETSEL, 1, 1);
  Type(field, L"a");
  ExpectErrorBoxes(1, 1, "typed letter");
  EXPECT_EQ(field.Text(), L"0");
  EXPECT_EQ(spinner.Remembered(), 0);

  // The field is usable afterwards: typing over the "0" works as before.
  ::SendMessageW(field.Window(), EM_SETSEL, 0, -1);
  Type(field, L"42");
  EXPECT_EQ(field.Text(), L"42");
  EXPECT_EQ(spinner.Remembered(), 42);
  EXPECT_EQ(dialogs_.Seen().size(), 2u);
}

TEST_F(NumberFieldsTest, EditEndCheckMovesUpDown2) {
  EditField& field = form_->EditEnd();
  Spinner& spinner = form_->UpDown2();
  const CheckCase cases[] = {
      {L"", L"25", false, L"25", 25, 25},
      {L"25", L" 95 ", false, L" 95 ", 95, 95},
      {L"3", L"x", true, L"0", 0, 0},
      {L"3", L"1e3", true, L"0", 0, 0},
      {L"3", L"$FFFFFFFF", false, L"$FFFFFFFF", -1, 0},
      {L"3", L"", false, L"", 3, 3},
  };
  for (const CheckCase& c : cases) {
    const std::string what = "EditEnd " + ::testing::PrintToString(std::wstring(c.text));
    SCOPED_TRACE(what);
    Prepare(field, c.before);
    const std::size_t boxes = dialogs_.Seen().size();
    const int runs = Runs();
    field.SetText(c.text);
    Pump();
    ExpectErrorBoxes(boxes, c.box ? 1 : 0, what);
    EXPECT_EQ(Runs() - runs, c.box ? 2 : 1);
    EXPECT_EQ(field.Text(), c.field);
    EXPECT_EQ(spinner.Remembered(), c.position);
    EXPECT_EQ(ControlPosition(spinner), c.control);
    EXPECT_EQ(form_->UpDown1().Remembered(), 0) << "the other spinner is not touched";
    field.SetText(c.field);
    EXPECT_EQ(Runs() - runs, c.box ? 2 : 1) << "the same text again runs no check";
  }
  // Typed, too.
  Prepare(field, L"");
  Type(field, L"7");
  EXPECT_EQ(spinner.Remembered(), 7);
  Type(field, L"q");
  ExpectErrorBoxes(2, 1, "typed q in EditEnd");
  EXPECT_EQ(field.Text(), L"0");
  EXPECT_EQ(spinner.Remembered(), 0);
}

TEST_F(NumberFieldsTest, EditZeroRunsTheCheckOfEditEndOnly) {
  Prepare(form_->EditEnd(), L"25");
  ASSERT_EQ(form_->UpDown2().Remembered(), 25);
  int runs = Runs();
  form_->EditZero().SetText(L"abc");
  Pump();
  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_EQ(Runs() - runs, 1) << "EditEndChange ran for EditZero";
  EXPECT_EQ(form_->EditZero().Text(), L"abc");
  EXPECT_EQ(form_->EditEnd().Text(), L"25");
  EXPECT_EQ(form_->UpDown2().Remembered(), 25);
  EXPECT_EQ(ControlPosition(form_->UpDown2()), 25);

  // Typed into EditZero as well, at its end.
  ::SendMessageW(form_->EditZero().Window(), EM_SETSEL, 3, 3);
  Type(form_->EditZero(), L"#");
  EXPECT_EQ(form_->EditZero().Text(), L"abc#");
  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_EQ(form_->UpDown2().Remembered(), 25);

  // With EditEnd blank nothing happens at all.
  Prepare(form_->EditEnd(), L"");
  runs = Runs();
  form_->EditZero().SetText(L"000");
  Pump();
  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_EQ(Runs() - runs, 1);
  EXPECT_EQ(form_->EditEnd().Text(), L"");
  EXPECT_EQ(form_->UpDown2().Remembered(), 25);
  EXPECT_EQ(form_->UpDown1().Remembered(), 0);
  EXPECT_EQ(form_->EditBegin().Text(), L"0");
}

TEST_F(NumberFieldsTest, AnArrowClickWritesTheNewPositionIntoTheField) {
  EditField& field = form_->EditBegin();
  Spinner& spinner = form_->UpDown1();
  Prepare(field, L"5");
  int runs = Runs();
  ClickArrow(spinner, true);
  EXPECT_EQ(field.Text(), L"6");
  EXPECT_EQ(spinner.Remembered(), 6);
  EXPECT_EQ(ControlPosition(spinner), 6);
  EXPECT_EQ(Runs() - runs, 1) << "the write-back runs the check once, nested";
  Settle();
  EXPECT_EQ(field.Text(), L"6") << "one click is one step";

  // A field of 6 between blanks becomes the bare 7.
  Prepare(field, L" 6 ");
  ASSERT_EQ(spinner.Remembered(), 6);
  ClickArrow(spinner, true);
  EXPECT_EQ(field.Text(), L"7");
  EXPECT_EQ(spinner.Remembered(), 7);

  ClickArrow(spinner, false);
  EXPECT_EQ(field.Text(), L"6");
  // The control's arrow keys step the same way.
  PressKey(spinner, VK_UP);
  EXPECT_EQ(field.Text(), L"7");
  PressKey(spinner, VK_DOWN);
  PressKey(spinner, VK_DOWN);
  EXPECT_EQ(field.Text(), L"5");
  EXPECT_EQ(ControlPosition(spinner), 5);

  // The control's own notification, as a step produces it: position, then WM_VSCROLL.
  ::SendMessageW(spinner.Window(), UDM_SETPOS, 0, MAKELPARAM(6, 0));
  ::SendMessageW(form_->Panel1(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 6),
                 reinterpret_cast<LPARAM>(spinner.Window()));
  Pump();
  EXPECT_EQ(field.Text(), L"6");
  EXPECT_EQ(spinner.Remembered(), 6);
  // A notification that reports the remembered position is no click.
  runs = Runs();
  ::SendMessageW(form_->Panel1(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 6),
                 reinterpret_cast<LPARAM>(spinner.Window()));
  ::SendMessageW(form_->Panel1(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 6),
                 reinterpret_cast<LPARAM>(spinner.Window()));
  Pump();
  EXPECT_EQ(Runs(), runs);

  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_EQ(form_->EditEnd().Text(), L"") << "UpDown1 writes only EditBegin";
}

TEST_F(NumberFieldsTest, UpDown2WritesEditEnd) {
  Prepare(form_->EditEnd(), L"94");
  ClickArrow(form_->UpDown2(), true);
  EXPECT_EQ(form_->EditEnd().Text(), L"95");
  EXPECT_EQ(form_->UpDown2().Remembered(), 95);
  ClickArrow(form_->UpDown2(), false);
  ClickArrow(form_->UpDown2(), false);
  EXPECT_EQ(form_->EditEnd().Text(), L"93");
  EXPECT_EQ(form_->EditBegin().Text(), L"0");
  EXPECT_TRUE(dialogs_.Seen().empty());
}

TEST_F(NumberFieldsTest, AtTheEndsOfTheRangeAnArrowDoesNothingAndNeverWraps) {
  EditField& field = form_->EditBegin();
  Spinner& spinner = form_->UpDown1();
  Prepare(field, L"100");
  int runs = Runs();
  ClickArrow(spinner, true);
  PressKey(spinner, VK_UP);
  EXPECT_EQ(field.Text(), L"100");
  EXPECT_EQ(spinner.Remembered(), 100);
  EXPECT_EQ(ControlPosition(spinner), 100);
  EXPECT_EQ(Runs(), runs) << "the control reports 100 again: no click";

  // The field's own blanks stay too, since nothing is written.
  Prepare(field, L" 100 ");
  ClickArrow(spinner, true);
  EXPECT_EQ(field.Text(), L" 100 ");

  Prepare(field, L"0");
  runs = Runs();
  ClickArrow(spinner, false);
  PressKey(spinner, VK_DOWN);
  EXPECT_EQ(field.Text(), L"0");
  EXPECT_EQ(ControlPosition(spinner), 0);
  EXPECT_EQ(Runs(), runs);

  // Holding the up arrow repeats steps of 1 and stops at 100.
  Prepare(field, L"96");
  runs = Runs();
  HoldArrow(spinner, true, std::chrono::milliseconds(1500));
  Settle();
  EXPECT_EQ(field.Text(), L"100");
  EXPECT_EQ(ControlPosition(spinner), 100);
  EXPECT_EQ(Runs() - runs, 4) << "97, 98, 99, 100: one check a step, none after";
  // And the down arrow stops at 0.
  Prepare(field, L"3");
  HoldArrow(spinner, false, std::chrono::milliseconds(1500));
  Settle();
  EXPECT_EQ(field.Text(), L"0");
  EXPECT_EQ(ControlPosition(spinner), 0);
  EXPECT_TRUE(dialogs_.Seen().empty());
}

// Outside 0..100 the spinner remembers the number's 16 bits, while Wine's
// up-down control clamps UDM_SETPOS to its range. An arrow then steps from the
// clamped position (or stays at the end it is pressed against) and the click
// writes the control's position into the field: never a wrap.
TEST_F(NumberFieldsTest, OutsideTheRangeTheNextArrowWritesTheControlsClampedPosition) {
  EditField& field = form_->EditBegin();
  Spinner& spinner = form_->UpDown1();
  struct OutsideCase {
    const wchar_t* text;
    std::int16_t remembered;
    int control;
    bool up;
    const wchar_t* after;  // the field's text after the click
    int afterControl;      // the control's position after the click
  };
  const OutsideCase cases[] = {
      {L"500", 500, 100, true, L"100", 100},  // pressed against the top: stays 100, differs from 500
      {L"500", 500, 100, false, L"99", 99},   // one step down from the clamped 100
      {L"-5", -5, 0, true, L"1", 1},          // one step up from the clamped 0
      {L"-5", -5, 0, false, L"0", 0},         // pressed against the bottom: stays 0, differs from -5
      {L"2147483647", -1, 0, true, L"1", 1},
      {L"-32768", -32768, 0, false, L"0", 0},
      {L"32767", 32767, 100, false, L"99", 99},
      {L"65636", 100, 100, true, L"65636", 100},  // 16 bits give 100: no step, no click, text stays
  };
  for (const OutsideCase& c : cases) {
    const std::string what = ::testing::PrintToString(std::wstring(c.text)) + (c.up ? " up" : " down");
    SCOPED_TRACE(what);
    Prepare(field, L"50");
    Prepare(field, c.text);
    EXPECT_EQ(spinner.Remembered(), c.remembered);
    EXPECT_EQ(ControlPosition(spinner), c.control);
    ClickArrow(spinner, c.up);
    EXPECT_EQ(field.Text(), c.after);
    EXPECT_EQ(ControlPosition(spinner), c.afterControl);
    EXPECT_EQ(spinner.Remembered(), static_cast<std::int16_t>(ControlPosition(spinner)));
  }
  // No step repeats after a click: a repeat would have upset the next case, and the last one stays.
  Settle();
  EXPECT_EQ(field.Text(), L"65636");
  EXPECT_TRUE(dialogs_.Seen().empty());
}

}  // namespace
}  // namespace marbelo::test
