// Through the real controls: the number check of EditBegin and EditEnd
// (and of EditZero, bound to EditEndChange) and the spinners' clicks.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/screen_pixels.h"
#include "tests/window/support/form/window_messages.h"

#include <commctrl.h>
#include <windowsx.h>

namespace marbelo::test {
namespace {

using win::EditField;
using win::Spinner;

// The control's own position, as UDM_GETPOS gives it (low 16 bits, signed).
int ControlPosition(const Spinner& spinner) {
  return static_cast<std::int16_t>(LOWORD(::SendMessageW(spinner.Window(), UDM_GETPOS, 0, 0)));
}

// What an up-down control is told and tells: the mouse moves that reach it,
// and its reports to its parent, one WM_VSCROLL for every step it makes or
// tries (at the end of the range too).
class SpinnerWatch {
 public:
  SpinnerWatch(HWND parent, HWND spinner) : parent_(parent), spinner_(spinner) {
    ::SetWindowSubclass(parent_, ParentMessage, kId, reinterpret_cast<DWORD_PTR>(this));
    ::SetWindowSubclass(spinner_, SpinnerMessage, kId, reinterpret_cast<DWORD_PTR>(this));
  }
  ~SpinnerWatch() {
    ::RemoveWindowSubclass(spinner_, SpinnerMessage, kId);
    ::RemoveWindowSubclass(parent_, ParentMessage, kId);
  }
  SpinnerWatch(const SpinnerWatch&) = delete;
  SpinnerWatch& operator=(const SpinnerWatch&) = delete;

  int Reports() const { return reports_; }
  bool SawMoveTo(POINT at) const { return movedTo_ && movedTo_->x == at.x && movedTo_->y == at.y; }

 private:
  static constexpr UINT_PTR kId = 0x7E57;
  static LRESULT CALLBACK ParentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR self) {
    auto* watch = reinterpret_cast<SpinnerWatch*>(self);
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION &&
        reinterpret_cast<HWND>(lParam) == watch->spinner_) {
      ++watch->reports_;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
  }
  static LRESULT CALLBACK SpinnerMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self) {
    if (message == WM_MOUSEMOVE) {
      reinterpret_cast<SpinnerWatch*>(self)->movedTo_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
  }

  HWND parent_, spinner_;
  int reports_ = 0;
  std::optional<POINT> movedTo_;
};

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
      EXPECT_EQ(seen[i].caption, kErrorCaption) << what;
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
    unpressed_ = LookOf(spinner);
    ::SendMessageW(spinner.Window(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::SendMessageW(spinner.Window(), WM_LBUTTONUP, 0, where);
    Pump();
  }

  // The control's arrow-key stepping (UDS_ARROWKEYS), with the pointer off the
  // control: Wine's up-down ends a key press with a 250 ms timer, and if that
  // timer finds the pointer on the control it makes one more step down. The
  // press is over when the control shows its arrows at rest again.
  void PressKey(const Spinner& spinner, WPARAM key) {
    ::SetCursorPos(0, 0);
    ::SendMessageW(spinner.Window(), WM_MOUSELEAVE, 0, 0);
    unpressed_ = LookOf(spinner);
    ::SendMessageW(spinner.Window(), WM_KEYDOWN, key, 1);
    ::SendMessageW(spinner.Window(), WM_KEYUP, key, 0xC0000001);
    EXPECT_NE(LookOf(spinner).pixels, unpressed_.pixels) << "the key press shows no pressed arrow";
    EXPECT_TRUE(PumpUntil([&] { return LookOf(spinner).pixels == unpressed_.pixels; }, std::chrono::seconds(2)))
        << "the arrow stays pressed after the key press";
  }

  // Holds the mouse on one arrow, dispatching as the loop does, until the
  // field shows `end` and the control has tried two more steps there.
  void HoldArrow(const Spinner& spinner, const EditField& field, bool up, const std::wstring& end) {
    SpinnerWatch watch(form_->Panel1(), spinner.Window());
    const POINT at = PointerTo(spinner, up);
    // The system's own mouse move to that place comes first, so that no move
    // of an earlier pointer place takes the held press onto the other arrow.
    EXPECT_TRUE(PumpUntil([&] { return watch.SawMoveTo(at); }, std::chrono::seconds(2)))
        << "the system's mouse move to the arrow";
    const LPARAM where = MAKELPARAM(at.x, at.y);
    ::SendMessageW(spinner.Window(), WM_MOUSEMOVE, 0, where);
    unpressed_ = LookOf(spinner);
    ::SendMessageW(spinner.Window(), WM_LBUTTONDOWN, MK_LBUTTON, where);
    int reportsAtEnd = -1;
    EXPECT_TRUE(PumpUntil(
        [&] {
          if (field.Text() != end) return false;
          if (reportsAtEnd < 0) reportsAtEnd = watch.Reports();
          return watch.Reports() >= reportsAtEnd + 2;
        },
        std::chrono::seconds(10)))
        << "holding the arrow reached " << ::testing::PrintToString(field.Text());
    ::SendMessageW(spinner.Window(), WM_LBUTTONUP, 0, where);
    Pump();
  }

  // After a click nothing more may happen: the control lets the mouse go and
  // looks as it did before the press, so no timer of its own is left to step again.
  void Settle(const Spinner& spinner) {
    Pump();
    EXPECT_TRUE(
        PumpUntil([&] { return ::GetCapture() != spinner.Window() && LookOf(spinner).pixels == unpressed_.pixels; },
                  std::chrono::seconds(2)))
        << "the control is still pressed";
  }

  // What the control shows right now, painted first if it waits for that.
  static Picture LookOf(const Spinner& spinner) {
    ::UpdateWindow(spinner.Window());
    return Capture(spinner.Window());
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

  // The two number fields, each with its spinner and the other pair.
  struct NumberPair {
    const char* name;
    EditField& field;
    Spinner& spinner;
    EditField& otherField;
    Spinner& otherSpinner;
  };
  std::vector<NumberPair> Pairs() {
    return {{"EditBegin", form_->EditBegin(), form_->UpDown1(), form_->EditEnd(), form_->UpDown2()},
            {"EditEnd", form_->EditEnd(), form_->UpDown2(), form_->EditBegin(), form_->UpDown1()}};
  }

  Picture unpressed_;  // the spinner's look just before the last press, the pointer where it is

  int Runs() const { return form_->ChangeHandlerRuns(); }
};

// One change of a field's text and what the check leaves behind.
struct CheckCase {
  const wchar_t* before;  // set first (a valid or blank text): the state the change starts from
  const wchar_t* text;    // the new text, set as the control's own text
  bool box;               // the error message is shown (exactly once)
  const wchar_t* field;   // the field's text afterwards
  std::int16_t position;  // the spinner's remembered position afterwards
  int control;            // the up-down control's own position (Wine clamps to 0..100)
};

const CheckCase kCheckCases[] = {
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
    {L"", L"25", false, L"25", 25, 25},
    {L"25", L" 95 ", false, L" 95 ", 95, 95},
    {L"3", L"x", true, L"0", 0, 0},
    {L"3", L"1e3", true, L"0", 0, 0},
    {L"3", L"$FFFFFFFF", false, L"$FFFFFFFF", -1, 0},
};

// EditBegin with UpDown1 and EditEnd with UpDown2 run the same check.
TEST_F(NumberFieldsTest, EachNumberFieldsCheckThroughTheRealControls) {
  for (const NumberPair& pair : Pairs()) {
    for (const CheckCase& c : kCheckCases) {
      const std::string what = std::string(pair.name) + " " + ::testing::PrintToString(std::wstring(c.before)) +
                               " -> " + ::testing::PrintToString(std::wstring(c.text));
      SCOPED_TRACE(what);
      Prepare(pair.field, c.before);
      ASSERT_NE(pair.field.Text(), c.text);
      const std::size_t boxes = dialogs_.Seen().size();
      const int runs = Runs();
      const std::int16_t other = pair.otherSpinner.Remembered();

      // WM_SETTEXT: the control sends its real EN_CHANGE to the panel.
      ::SendMessageW(pair.field.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
      Pump();

      ExpectErrorBoxes(boxes, c.box ? 1 : 0, what);
      // A bad text runs the check once more, nested, for the reset to "0".
      EXPECT_EQ(Runs() - runs, c.box ? 2 : 1);
      EXPECT_EQ(pair.field.Text(), c.field);
      EXPECT_EQ(pair.spinner.Remembered(), c.position);
      EXPECT_EQ(ControlPosition(pair.spinner), c.control);
      EXPECT_EQ(pair.otherSpinner.Remembered(), other) << "the other spinner is not touched";

      // The same text once more is no change: no check, no message.
      const int settled = Runs();
      pair.field.SetText(c.field);
      ::SendMessageW(pair.field.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.field));
      Pump();
      EXPECT_EQ(Runs(), settled);
      EXPECT_EQ(dialogs_.Seen().size(), boxes + (c.box ? 1 : 0));
      EXPECT_EQ(pair.spinner.Remembered(), c.position);
    }
  }
}

TEST_F(NumberFieldsTest, TypingRunsTheCheckOnEveryKeystroke) {
  for (const NumberPair& pair : Pairs()) {
    SCOPED_TRACE(pair.name);
    EditField& field = pair.field;
    Spinner& spinner = pair.spinner;
    // From "0": select it and type 1, then 2.
    Prepare(field, L"0");
    const std::size_t boxes = dialogs_.Seen().size();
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
    EXPECT_EQ(dialogs_.Seen().size(), boxes);

    // A minus typed into the emptied field: one message, then "0" and 0.
    Prepare(field, L"");
    runs = Runs();
    Type(field, L"-");
    ExpectErrorBoxes(boxes, 1, "typed minus");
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
    EXPECT_EQ(dialogs_.Seen().size(), boxes + 1);

    // A letter typed after the reset: one more message, the field back at "0".
    Prepare(field, L"8");
    ::SendMessageW(field.Window(), EM_SETSEL, 1, 1);
    Type(field, L"a");
    ExpectErrorBoxes(boxes + 1, 1, "typed letter");
    EXPECT_EQ(field.Text(), L"0");
    EXPECT_EQ(spinner.Remembered(), 0);

    // The field is usable afterwards: typing over the "0" works as before.
    ::SendMessageW(field.Window(), EM_SETSEL, 0, -1);
    Type(field, L"42");
    EXPECT_EQ(field.Text(), L"42");
    EXPECT_EQ(spinner.Remembered(), 42);
    EXPECT_EQ(dialogs_.Seen().size(), boxes + 2);

    // Typed into an emptied field: 7, then q.
    Prepare(field, L"");
    Type(field, L"7");
    EXPECT_EQ(spinner.Remembered(), 7);
    Type(field, L"q");
    ExpectErrorBoxes(boxes + 2, 1, "typed q");
    EXPECT_EQ(field.Text(), L"0");
    EXPECT_EQ(spinner.Remembered(), 0);
  }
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

// UpDown1 writes EditBegin and UpDown2 EditEnd, each only its own field.
TEST_F(NumberFieldsTest, AnArrowClickWritesTheNewPositionIntoItsField) {
  for (const NumberPair& pair : Pairs()) {
    SCOPED_TRACE(pair.name);
    EditField& field = pair.field;
    Spinner& spinner = pair.spinner;
    const std::wstring otherText = pair.otherField.Text();
    Prepare(field, L"94");
    ClickArrow(spinner, true);
    EXPECT_EQ(field.Text(), L"95");
    EXPECT_EQ(spinner.Remembered(), 95);
    ClickArrow(spinner, false);
    ClickArrow(spinner, false);
    EXPECT_EQ(field.Text(), L"93");

    Prepare(field, L"5");
    int runs = Runs();
    ClickArrow(spinner, true);
    EXPECT_EQ(field.Text(), L"6");
    EXPECT_EQ(spinner.Remembered(), 6);
    EXPECT_EQ(ControlPosition(spinner), 6);
    EXPECT_EQ(Runs() - runs, 1) << "the write-back runs the check once, nested";
    Settle(spinner);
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
    EXPECT_EQ(pair.otherField.Text(), otherText) << "a spinner writes only its own field";
  }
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
  HoldArrow(spinner, field, true, L"100");
  Settle(spinner);
  EXPECT_EQ(field.Text(), L"100");
  EXPECT_EQ(ControlPosition(spinner), 100);
  EXPECT_EQ(Runs() - runs, 4) << "97, 98, 99, 100: one check a step, none after";
  // And the down arrow stops at 0.
  Prepare(field, L"3");
  HoldArrow(spinner, field, false, L"0");
  Settle(spinner);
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
  Settle(spinner);
  EXPECT_EQ(field.Text(), L"65636");
  EXPECT_TRUE(dialogs_.Seen().empty());
}

}  // namespace
}  // namespace marbelo::test
