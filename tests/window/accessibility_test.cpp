// The window as a screen reader meets it, in this process and from another
// one: the painted controls as elements, the fields' names, the default
// actions, Enter in the fields, the gauge's value and objects held after the
// window has gone.
#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/window/support/accessible_reading.h"
#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/program_process.h"

namespace marbelo::test {
namespace {

using namespace std::chrono_literals;

// The window an element is painted on: the form's own strip or one of its two panels.
enum class In { Form, Panel1, Panel2 };

struct Hosts {
  HWND form, panel1, panel2;
  HWND Of(In host) const { return host == In::Form ? form : host == In::Panel1 ? panel1 : panel2; }
};

// One painted element that is expected. Left, top and bottom are checked exactly against the
// host's client origin plus these values.
struct ElementRow {
  In host;
  const wchar_t* name;
  LONG role;
  const wchar_t* value;
  const wchar_t* action;
  RECT place;                // in the host's client area; a right edge of 0 is a label's, as wide as its text
  bool unavailable = false;  // drawn disabled
};

// Rows are matched by role and name, not by position, so their order here does not matter. The
// gauge is expected to read "0%" before any build.
const ElementRow kElements[] = {
    {In::Form, L"Marbelo v 1.0", ROLE_SYSTEM_STATICTEXT, L"", L"", {8, 4, 0, 17}},
    {In::Panel1, L"Создать", ROLE_SYSTEM_PUSHBUTTON, L"", L"Press", {344, 49, 481, 84}},
    {In::Panel1, L"", ROLE_SYSTEM_PROGRESSBAR, L"0%", L"", {8, 89, 481, 106}},
    {In::Panel1, L"URL:  (например http://www.site.ru/pics/)", ROLE_SYSTEM_STATICTEXT, L"", L"", {8, 8, 0, 21}},
    {In::Panel1, L"Тип файлов", ROLE_SYSTEM_STATICTEXT, L"", L"", {400, 8, 0, 21}},
    {In::Panel1, L"Начиная с", ROLE_SYSTEM_STATICTEXT, L"", L"", {8, 48, 0, 61}},
    {In::Panel1, L"Завершая", ROLE_SYSTEM_STATICTEXT, L"", L"", {120, 48, 0, 61}},
    {In::Panel1, L"Доп. нули в имени", ROLE_SYSTEM_STATICTEXT, L"", L"", {240, 48, 0, 61}},
    {In::Panel1, L"Dazo MARBELO", ROLE_SYSTEM_STATICTEXT, L"", L"", {248, 8, 0, 21}, true},
    {In::Panel2, L"Свернуть", ROLE_SYSTEM_PUSHBUTTON, L"", L"Press", {8, 1, 23, 16}},
    {In::Panel2, L"Закрыть", ROLE_SYSTEM_PUSHBUTTON, L"", L"Press", {32, 1, 47, 16}},
};

// Screen coordinates of the window's client top-left corner.
POINT ClientOrigin(HWND window) {
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  return origin;
}

// For each host it fetches the client object and reads all its children once. Each row of that
// host is then found by role and name, its value, unavailable bit, default action and place are
// compared, and a hit test at the centre of the reported location must give back the same child
// id. An ASSERT here returns only from this function.
void ExpectElements(const Hosts& hosts) {
  for (In host : {In::Form, In::Panel1, In::Panel2}) {
    const HWND window = hosts.Of(host);
    const ComPtr<IAccessible> object = ClientObject(window);
    ASSERT_TRUE(object) << "no object for window " << window;
    const std::vector<ChildReading> children = ReadChildren(object.get());
    const POINT origin = ClientOrigin(window);
    for (const ElementRow& row : kElements) {
      if (row.host != host) continue;
      const std::string what = testing::PrintToString(row.name);
      const ChildReading* found = FindChild(children, row.role, row.name);
      ASSERT_NE(found, nullptr) << "no element " << what << " of role " << row.role;
      const Reading& reading = found->reading;
      EXPECT_EQ(reading.value, row.value) << what;
      // Only the unavailable bit is compared; the other state bits are left to other tests.
      EXPECT_EQ((reading.state & STATE_SYSTEM_UNAVAILABLE) != 0, row.unavailable) << what;
      EXPECT_EQ(reading.defaultAction, row.action) << what;
      EXPECT_EQ(reading.location.left, origin.x + row.place.left) << what;
      EXPECT_EQ(reading.location.top, origin.y + row.place.top) << what;
      EXPECT_EQ(reading.location.bottom, origin.y + row.place.bottom) << what;
      if (row.place.right == 0) {
        EXPECT_GT(reading.location.right, reading.location.left) << what;
      } else {
        EXPECT_EQ(reading.location.right, origin.x + row.place.right) << what;
      }
      VARIANT hit;
      const RECT& at = reading.location;
      // With integer halving, the button at 344..481 by 49..84 is hit at origin plus (412, 66).
      EXPECT_EQ(object->accHitTest((at.left + at.right) / 2, (at.top + at.bottom) / 2, &hit), S_OK) << what;
      EXPECT_EQ(SimpleChildOf(hit), found->id) << "hit test on " << what;
    }
  }
}

// The form's input windows. ext is a combo box with an inner Edit child, which ExpectFieldNames
// and the Enter test both look for.
struct Fields {
  HWND url, ext, begin, end, zero, upDown1, upDown2;
};

// Each field as its label reads, the spinners as their fields; all else as the system tells it.
void ExpectFieldNames(const Fields& fields) {
  // The combo's inner Edit child must carry the combo's name too. Each spinner carries the name of
  // the field beside it.
  const struct {
    HWND window;
    const wchar_t* name;
  } rows[] = {
      {fields.url, L"URL:  (например http://www.site.ru/pics/)"},
      {fields.ext, L"Тип файлов"},
      {::FindWindowExW(fields.ext, nullptr, L"Edit", nullptr), L"Тип файлов"},
      {fields.begin, L"Начиная с"},
      {fields.upDown1, L"Начиная с"},
      {fields.end, L"Завершая"},
      {fields.upDown2, L"Завершая"},
      {fields.zero, L"Доп. нули в имени"},
  };
  // Each window is read twice: through ClientObject, which carries the name, and through
  // SystemObject, the system's own. Only the name may differ; role, value, state and location must
  // match the system's.
  for (const auto& row : rows) {
    ASSERT_NE(row.window, nullptr) << testing::PrintToString(row.name);
    const ComPtr<IAccessible> named = ClientObject(row.window);
    const ComPtr<IAccessible> own = SystemObject(row.window);
    ASSERT_TRUE(named && own) << testing::PrintToString(row.name);
    const Reading reading = Read(named.get()), system = Read(own.get());
    EXPECT_EQ(reading.name, row.name);
    EXPECT_EQ(reading.role, system.role) << testing::PrintToString(row.name);
    EXPECT_EQ(reading.value, system.value) << testing::PrintToString(row.name);
    EXPECT_EQ(reading.state, system.state) << testing::PrintToString(row.name);
    EXPECT_TRUE(::EqualRect(&reading.location, &system.location)) << testing::PrintToString(row.name);
  }
}

// What a client hears from an object whose window or process is gone: a
// disconnection, as COM says it in-process and across processes.
bool IsDisconnection(HRESULT result) {
  // Used both for the field's annotated system object in this process and for the objects of a
  // program that has exited.
  return result == RPC_E_DISCONNECTED || result == CO_E_OBJNOTCONNECTED || result == RPC_E_SERVER_DIED ||
         result == RPC_E_SERVER_DIED_DNE || result == HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE);
}

// A hit test over a field answers with the field's own object, one outside
// the window with nothing, one on the bare panel with the panel itself.
void ExpectHitTestsBeyondThePaintedElements(HWND panel1, const Fields& fields) {
  const ComPtr<IAccessible> object = ClientObject(panel1);
  ASSERT_TRUE(object);
  // The centre of each field's window rectangle, in screen coordinates, must come back as the
  // field's own window object, not as a simple child of the panel.
  for (HWND field : {fields.url, fields.ext, fields.begin, fields.end, fields.zero, fields.upDown1, fields.upDown2}) {
    RECT r;
    ::GetWindowRect(field, &r);
    VARIANT hit;
    EXPECT_EQ(object->accHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2, &hit), S_OK);
    EXPECT_EQ(WindowOf(hit), field) << "over the field " << field;
  }
  RECT panel;
  ::GetWindowRect(panel1, &panel);
  VARIANT hit;
  // Four pixels below the panel's bottom edge is outside it: S_FALSE and an empty VARIANT.
  EXPECT_EQ(object->accHitTest(panel.left + 4, panel.bottom + 4, &hit), S_FALSE) << "below the window";
  EXPECT_EQ(hit.vt, VT_EMPTY);
  // Three pixels in from the top-right corner lies above every painted element of panel1, whose
  // tops start at 8, so the panel itself answers.
  EXPECT_EQ(object->accHitTest(panel.right - 3, panel.top + 3, &hit), S_OK) << "the panel's own face";
  EXPECT_EQ(SimpleChildOf(hit), CHILDID_SELF);
}

// FindChild gives 0 when no such child exists, which is what the ASSERT_NE checks on its result
// test for.
LONG ButtonOf(IAccessible* panel1) { return FindChild(panel1, ROLE_SYSTEM_PUSHBUTTON, L"Создать"); }

class AccessibilityTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
  }
  Hosts FormHosts() const { return {form_->Handle(), form_->Panel1(), form_->Panel2()}; }
  Fields FormFields() const {
    return {form_->EditURL().Window(), form_->EditExt().Window(),  form_->EditBegin().Window(),
            form_->EditEnd().Window(), form_->EditZero().Window(), form_->UpDown1().Window(),
            form_->UpDown2().Window()};
  }
  // The key is posted to whatever holds the focus after SetFocus; for the combo that is its inner
  // edit. Pump then delivers it.
  void PressEnterIn(HWND field) {
    ::SetFocus(field);
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    Pump();
  }
  // Clears what it has read, so each call sees only the dialogs since the previous one. It is true
  // only for exactly one dialog, and that one a save dialog.
  bool SawOneSaveDialog() {
    const auto seen = dialogs_.Seen();
    dialogs_.Clear();
    return seen.size() == 1 && seen[0].saveDialog;
  }
};

TEST_F(AccessibilityTest, EveryPaintedControlIsAnElementAndEveryFieldHasItsLabelsName) {
  ExpectElements(FormHosts());
  ExpectFieldNames(FormFields());
  ExpectHitTestsBeyondThePaintedElements(form_->Panel1(), FormFields());

  // The ticker: read as it stands, at its place in the strip.
  ASSERT_TRUE(PumpUntil([&] { return !form_->SubjCaption().empty(); }));
  // The ticker is looked up by its current caption, which is why the caption must be non-empty
  // first.
  const ComPtr<IAccessible> strip = ClientObject(form_->Handle());
  const LONG ticker = FindChild(strip.get(), ROLE_SYSTEM_STATICTEXT, form_->SubjCaption());
  ASSERT_NE(ticker, 0);
  const Reading reading = Read(strip.get(), ticker);
  EXPECT_TRUE(reading.state & STATE_SYSTEM_MARQUEED);
  EXPECT_EQ(reading.location.left, ClientOrigin(form_->Handle()).x + 176);

  // The button is the default one, which Enter runs, and never focusable.
  const ComPtr<IAccessible> panel1 = ClientObject(form_->Panel1());
  const Reading button = Read(panel1.get(), ButtonOf(panel1.get()));
  // Masking both bits and expecting only DEFAULT means the default flag is set and the focusable
  // flag is clear.
  EXPECT_EQ(button.state & (STATE_SYSTEM_DEFAULT | STATE_SYSTEM_FOCUSABLE), STATE_SYSTEM_DEFAULT);
  EXPECT_EQ(button.shortcut, L"Enter");
}

TEST_F(AccessibilityTest, NavigationGoesInOrderAndToTheNearestElementOnEachSide) {
  const ComPtr<IAccessible> panel1 = ClientObject(form_->Panel1());
  const ComPtr<IAccessible> panel2 = ClientObject(form_->Panel2());
  const LONG button = ButtonOf(panel1.get());
  const LONG gauge = FindChild(panel1.get(), ROLE_SYSTEM_PROGRESSBAR, L"");
  const LONG label7 = FindChild(panel1.get(), ROLE_SYSTEM_STATICTEXT, L"Dazo MARBELO");
  const LONG minimize = FindChild(panel2.get(), ROLE_SYSTEM_PUSHBUTTON, L"Свернуть");
  const LONG close = FindChild(panel2.get(), ROLE_SYSTEM_PUSHBUTTON, L"Закрыть");
  // accNavigate's HRESULT is ignored; the end VARIANT alone is checked, through SimpleChildOf or
  // WindowOf.
  auto navigate = [](IAccessible* object, LONG direction, LONG from) {
    VARIANT end;
    object->accNavigate(direction, ChildId(from), &end);
    return end;
  };
  struct Step {
    IAccessible* object;
    LONG direction;
    LONG from;
    LONG to;  // 0: no simple child
  };
  // In panel1 the button comes first and nothing precedes it, and the gauge follows it both in
  // order and downwards. In panel2 minimize (x 8 to 23) and close (x 32 to 47) sit side by side,
  // with nothing left of minimize and nothing after close.
  const Step steps[] = {
      {panel1.get(), NAVDIR_FIRSTCHILD, CHILDID_SELF, button},
      {panel1.get(), NAVDIR_NEXT, button, gauge},
      {panel1.get(), NAVDIR_PREVIOUS, button, 0},
      {panel1.get(), NAVDIR_DOWN, button, gauge},
      {panel2.get(), NAVDIR_RIGHT, minimize, close},
      {panel2.get(), NAVDIR_LEFT, close, minimize},
      {panel2.get(), NAVDIR_LEFT, minimize, 0},
      {panel2.get(), NAVDIR_NEXT, close, 0},
  };
  for (const Step& step : steps) {
    VARIANT end = navigate(step.object, step.direction, step.from);
    EXPECT_EQ(SimpleChildOf(end), step.to) << "direction " << step.direction << " from " << step.from;
  }
  // The painted elements come first, then the child windows in tab order; up
  // from the button is the extension box above it.
  VARIANT end = navigate(panel1.get(), NAVDIR_NEXT, label7);
  EXPECT_EQ(WindowOf(end), form_->EditEnd().Window());
  end = navigate(panel1.get(), NAVDIR_UP, button);
  EXPECT_EQ(WindowOf(end), form_->EditExt().Window());
}

TEST_F(AccessibilityTest, DefaultActionsArePostedAndRunAsTheClicksDo) {
  const ComPtr<IAccessible> panel1 = ClientObject(form_->Panel1());
  const ComPtr<IAccessible> panel2 = ClientObject(form_->Panel2());
  const LONG button = ButtonOf(panel1.get());

  dialogs_.CancelSaveDialog();
  // S_OK comes back at once because the press is only posted. Pump then runs it.
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(button)), S_OK);
  EXPECT_TRUE(dialogs_.Seen().empty()) << "the call returns before the save dialog opens";
  Pump();
  EXPECT_TRUE(SawOneSaveDialog());
  // The focus stays on EditEnd, where it already was.
  EXPECT_EQ(::GetFocus(), form_->EditEnd().Window()) << "the button never takes the focus";

  // While a dialog or box disables the window there is no press, and one
  // posted before it opened is dropped, as a click would be.
  ::EnableWindow(form_->Handle(), FALSE);
  EXPECT_TRUE(Read(panel1.get(), button).state & STATE_SYSTEM_UNAVAILABLE);
  // While the form is disabled the call fails at once with E_FAIL.
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(button)), E_FAIL);
  ::EnableWindow(form_->Handle(), TRUE);
  // Accepted while enabled but taken by Pump while disabled, so the press is dropped and no dialog
  // follows.
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(button)), S_OK);
  ::EnableWindow(form_->Handle(), FALSE);
  Pump();
  ::EnableWindow(form_->Handle(), TRUE);
  EXPECT_TRUE(dialogs_.Seen().empty());
  // The gauge has no default action.
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(FindChild(panel1.get(), ROLE_SYSTEM_PROGRESSBAR, L""))),
            DISP_E_MEMBERNOTFOUND);

  EXPECT_EQ(panel2->accDoDefaultAction(ChildId(FindChild(panel2.get(), ROLE_SYSTEM_PUSHBUTTON, L"Свернуть"))), S_OK);
  Pump();
  // Pump runs the posted minimize; the window is restored again before the next press.
  EXPECT_TRUE(::IsIconic(form_->Handle()));
  ::ShowWindow(form_->Handle(), SW_RESTORE);
  Pump();

  EXPECT_EQ(panel2->accDoDefaultAction(ChildId(FindChild(panel2.get(), ROLE_SYSTEM_PUSHBUTTON, L"Закрыть"))), S_OK);
  Pump();
  // Close runs once, and the quit message is posted.
  EXPECT_EQ(form_->FormCloseRuns(), 1);
  EXPECT_TRUE(quitPosted_);
  // A press after the close sequence has released the page does nothing.
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(button)), S_OK);
  Pump();
  EXPECT_TRUE(dialogs_.Seen().empty());
}

TEST_F(AccessibilityTest, EnterInEveryFieldRunsTheCommandExceptInAnOpenList) {
  const Fields fields = FormFields();
  for (HWND field : {fields.end, fields.begin, fields.url, fields.zero, fields.ext}) {
    dialogs_.CancelSaveDialog();
    PressEnterIn(field);
    EXPECT_TRUE(SawOneSaveDialog()) << "Enter in field " << field;
    // For the combo the focus is on its inner edit, hence the check on the focused window's
    // parent.
    EXPECT_TRUE(::GetFocus() == field || ::GetParent(::GetFocus()) == field) << "the focus stays in field " << field;
  }

  // An open list takes Enter, as it always has: it closes and keeps the item.
  const HWND ext = fields.ext;
  ::SetFocus(ext);
  ::SendMessageW(ext, CB_SHOWDROPDOWN, TRUE, 0);
  ::SendMessageW(ext, CB_SETCURSEL, 2, 0);
  // Confirms that the list is really open before Enter is sent, so the next lines test the
  // open-list case.
  ASSERT_TRUE(::SendMessageW(ext, CB_GETDROPPEDSTATE, 0, 0));
  ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_FALSE(::SendMessageW(ext, CB_GETDROPPEDSTATE, 0, 0));
  // The item chosen with CB_SETCURSEL, index 2, stays chosen after Enter closes the list.
  EXPECT_EQ(form_->EditExt().Text(), L".gif");

  // Esc does nothing new.
  ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
  Pump();
  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_TRUE(::IsWindowVisible(form_->Handle()));
  EXPECT_FALSE(quitPosted_);
}

// The events clients were sent about the window's own painted elements.
struct SentEvents {
  // Static, because a WINEVENTPROC gets no user data to reach a test object through.
  static inline HWND panel1 = nullptr, form = nullptr;
  static inline int gaugeChanges = 0, strip = 0;
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // Only events about a child of a client object count; events about the window object itself
    // are skipped.
    if (object != OBJID_CLIENT || child == CHILDID_SELF) return;
    // Child 2 is the gauge's id, which the test asserts before counting.
    if (window == panel1 && event == EVENT_OBJECT_VALUECHANGE && child == 2) ++gaugeChanges;
    // Any child event on the form's strip counts, whatever the event, because the ticker is
    // painted there.
    if (window == form) ++strip;
  }
};

TEST_F(AccessibilityTest, TheGaugeIsAnnouncedOncePerWholePercentageAndTheTickerNever) {
  SentEvents::panel1 = form_->Panel1();
  SentEvents::form = form_->Handle();
  SentEvents::gaugeChanges = SentEvents::strip = 0;
  // An out-of-context hook on this process only. Its callbacks come through this thread's message
  // loop, so they arrive only while the test pumps messages.
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, SentEvents::Hook, ::GetCurrentProcessId(),
                                               0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const ComPtr<IAccessible> panel1 = ClientObject(form_->Panel1());
  const LONG gauge = FindChild(panel1.get(), ROLE_SYSTEM_PROGRESSBAR, L"");
  ASSERT_EQ(gauge, 2) << "the events name the gauge by this id";

  ScratchFolder folder;
  // Builds pages from number 1 to last, answering the save dialog with a page in a scratch folder,
  // and presses the button through its default action. It then waits for the dialogs, for five
  // more timer ticks and for a posted marker to be taken, so every queued event is delivered
  // before the gauge is read at 100%.
  auto build = [&](const wchar_t* last) {
    form_->EditBegin().SetText(L"1");
    form_->EditEnd().SetText(last);
    dialogs_.Clear();
    dialogs_.AnswerSaveDialog((folder.Path() / L"page.htm").wstring());
    panel1->accDoDefaultAction(ChildId(ButtonOf(panel1.get())));
    EXPECT_TRUE(PumpUntil([&] { return dialogs_.Seen().size() == 2; }));
    // Five ticks more, then everything queued before a marker taken: every event delivered.
    const int ticks = messages_.Count(WM_TIMER);
    EXPECT_TRUE(PumpUntil([&] { return messages_.Count(WM_TIMER) >= ticks + 5; }));
    const long marker = messages_.PostMarker(form_->Handle());
    EXPECT_TRUE(PumpUntil([&] { return messages_.Taken(marker); }));
    EXPECT_EQ(Read(panel1.get(), gauge).value, L"100%");
    // Returns the count and resets it for the next build. The first build gives 1 + 1 + 100 = 102;
    // the second gives 1 + 100 = 101.
    return std::exchange(SentEvents::gaugeChanges, 0);
  };
  // 1 % for the first number against the old maximum, 0 % for the new one,
  // then 1 % to 100 %: one event each, not one per link.
  EXPECT_EQ(build(L"1000"), 102);
  // Now the first number gives 0 % at once, and so does the new maximum,
  // whose redraw is no news.
  EXPECT_EQ(build(L"500"), 101);
  ::UnhookWinEvent(hook);
  // Counted over both builds.
  EXPECT_EQ(SentEvents::strip, 0) << "no event for the ticker's ticks";
  EXPECT_GT(form_->Timer1Tag(), 5);
}

TEST_F(AccessibilityTest, ObjectsHeldAfterTheWindowIsGoneFailCleanly) {
  const ComPtr<IAccessible> panel1 = ClientObject(form_->Panel1());
  const ComPtr<IAccessible> strip = ClientObject(form_->Handle());
  const ComPtr<IAccessible> field = ClientObject(form_->EditURL().Window());
  const LONG button = ButtonOf(panel1.get());
  ASSERT_NE(button, 0);
  // Destroys the form and its windows while the objects are still held; Pump delivers any messages
  // still queued.
  form_.reset();
  Pump();

  BSTR name = nullptr;
  EXPECT_EQ(panel1->get_accName(ChildId(button), &name), RPC_E_DISCONNECTED);
  // A failed call leaves no string to free.
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(button)), RPC_E_DISCONNECTED);
  LONG count = -1;
  EXPECT_EQ(strip->get_accChildCount(&count), RPC_E_DISCONNECTED);
  VARIANT hit;
  EXPECT_EQ(strip->accHitTest(0, 0, &hit), RPC_E_DISCONNECTED);
  // On failure the VARIANT is left empty.
  EXPECT_EQ(hit.vt, VT_EMPTY);
  // The field's object is the system's own where its name is annotated: it fails its own way.
  const HRESULT fieldResult = field->get_accName(ChildId(CHILDID_SELF), &name);
  EXPECT_TRUE(IsDisconnection(fieldResult)) << std::hex << fieldResult;
  Pump();
  // Nothing ran after the form was gone.
  EXPECT_TRUE(dialogs_.Seen().empty());
}

// --- From another process: the real program ----------------------------------

Hosts ProgramHosts(HWND form) {
  // Panels are told apart by client height: 114 is panel1, whose painted places reach down to 106,
  // and any other TPanel is taken as panel2. If there are more than two panels, the last one found
  // wins.
  Hosts hosts{form, nullptr, nullptr};
  for (HWND panel = ::FindWindowExW(form, nullptr, L"TPanel", nullptr); panel;
       panel = ::FindWindowExW(form, panel, L"TPanel", nullptr)) {
    RECT client;
    ::GetClientRect(panel, &client);
    (client.bottom == 114 ? hosts.panel1 : hosts.panel2) = panel;
  }
  return hosts;
}

Fields ProgramFields(HWND panel1) {
  // Each field is found at its top-left position in panel1's client area plus 2 pixels, skipping
  // hidden windows. Where no child window is found, ChildWindowFromPointEx gives panel1 itself.
  auto at = [panel1](int x, int y) { return ::ChildWindowFromPointEx(panel1, {x + 2, y + 2}, CWP_SKIPINVISIBLE); };
  return {at(8, 24), at(400, 24), at(8, 64), at(120, 64), at(240, 64), at(90, 63), at(202, 63)};
}

TEST(ProgramAccessibility, AnotherProcessReadsTheWindowPressesTheButtonAndOutlivesIt) {
  const win::ComApartment com;
  EmptyClipboardNow();
  ProgramProcess program;
  const HWND window = program.WaitForWindow();
  ASSERT_NE(window, nullptr);
  const Hosts hosts = ProgramHosts(window);
  ASSERT_TRUE(hosts.panel1 && hosts.panel2);
  ExpectElements(hosts);
  ExpectFieldNames(ProgramFields(hosts.panel1));
  ExpectHitTestsBeyondThePaintedElements(hosts.panel1, ProgramFields(hosts.panel1));

  const ComPtr<IAccessible> panel1 = ClientObject(hosts.panel1);
  const LONG button = ButtonOf(panel1.get());
  // The press is accepted across processes the same way it is in this one.
  EXPECT_EQ(panel1->accDoDefaultAction(ChildId(button)), S_OK);
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  std::vector<HWND> dialogs;
  // Polled for up to 10 seconds instead of pumped, because the dialog runs in the other process.
  PollUntil([&] { return !(dialogs = VisibleDialogsOf(process)).empty(); }, 10s);
  ASSERT_EQ(dialogs.size(), 1u) << "the button's default action opens the save dialog";
  ::PostMessageW(dialogs[0], WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(PollUntil([&] { return VisibleDialogsOf(process).empty(); }, 10s)) << "the cancelled dialog stays";

  ::PostMessageW(window, WM_CLOSE, 0, 0);
  // The program must exit with code 0 after WM_CLOSE.
  EXPECT_EQ(program.WaitForExit(), 0u);
  BSTR name = nullptr;
  const auto before = std::chrono::steady_clock::now();
  const HRESULT gone = panel1->get_accName(ChildId(button), &name);
  EXPECT_TRUE(IsDisconnection(gone)) << std::hex << gone;
  // The held object must fail within 5 seconds of the program's exit, not after a long RPC wait.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "a held object fails at once";
}

}  // namespace
}  // namespace marbelo::test
