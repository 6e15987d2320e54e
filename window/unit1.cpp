/*
 * Runs the main window. The constructor builds every control from the table, applies the window's
 * density, lays the controls out, adds accessibility and starts the timer. It then runs the
 * creation handler and registers the window as the application's main window. Form messages go
 * through HandleMessage and panel messages through PanelMessage. Both pass painting, erasing,
 * accessibility and destruction to SurfaceMessage first. Notifications from system controls reach
 * the matching store member by comparing the source window handle. focusedControl_ records the
 * field that had the focus, so activation, a focus request and Show can return the focus to it.
 */
#include "window/unit1.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>

#include "core/errors.h"
#include "core/page/page_request.h"
#include "win32/dpi.h"
#include "win32/error_text.h"
#include "win32/text_convert.h"
#include "window/application.h"
#include "window/layout/placement.h"
#include "window/layout/system_rect.h"

namespace marbelo::win {
namespace {

constexpr UINT_PTR kTimer1Id = 1;
constexpr UINT kTimer1Interval = 200;  // milliseconds
constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"TPanel";

}  // namespace

TForm1::TForm1(TApplication& application, const DpiApi& dpi) : application_(application), dpi_(dpi) {
  // Runs outside the try, so a failure while creating windows or the timer leaves the constructor;
  // only a FormCreate failure is merely reported.
  ApplyLayout();
  try {
    FormCreate();
  } catch (const std::exception& failure) {
    // The window still comes up after a failed creation handler.
    application_.ShowErrorReport(failure);
  }
  // Registered whether or not FormCreate succeeded. The destructor clears the registration only if
  // it still names this window.
  application_.SetMainWindow(Handle());
}

TForm1::~TForm1() {
  // Teardown goes in a fixed order: accessibility first, then the timer, then the main-window
  // registration, then the panels before the form window that holds them.
  accessibility_.reset();
  if (Handle()) ::KillTimer(Handle(), kTimer1Id);
  if (application_.MainWindow() == Handle()) application_.SetMainWindow(nullptr);
  // The windows go while every member their procedures reach still exists.
  for (PanelWindow& panel : store_.All<PanelWindow>()) panel.window.reset();
  store_.Get<Control::Form1>().window.reset();
}

void TForm1::ReportFailure(const std::exception& failure) { application_.ShowErrorReport(failure); }

void TForm1::ApplyLayout() {
  fieldBrush_.reset(::CreateSolidBrush(Look(Control::EditExt).face.Value()));
  // Each gauge change repaints the gauge at once and then calls GaugeRedrawn.
  Gauge1() = GaugeModel([this] {
    PaintGaugeNow();
    GaugeRedrawn();
  });
  {
    // Windows that scale themselves, never stretched by the system, whatever the process declared.
    const PerMonitorAwareness awareness;
    // Controls are created in table order; CreateControl looks up the parent's window, which
    // exists because the table lists every parent before its children.
    for (const ControlGeometry& row : kGeometry) CreateControl(row.control);
  }
  // From here on, WM_SIZE lays the controls out again; OnSize skips LayOut while this flag is set.
  layoutHeld_ = false;
  BindHandlers();
  // The controls were made at the design's places; they take the fonts,
  // pictures and places of the window's density.
  UseDensity();
  // Resizes the window to the density's size, keeping its position, then lays out explicitly.
  MoveWithoutLayout(WindowRectAt(density_), SWP_NOMOVE);
  LayOut();
  MakeAccessible();
  // Armed last; when no timer is available, an Error leaves the constructor.
  ArmTimer1();
}

void TForm1::CreateControl(Control control) {
  const ControlGeometry& row = Geometry(control);
  const ControlLook& look = Look(control);
  // Each control starts at its unscaled design box; UseDensity moves it later.
  const RECT box = ToRECT(row.box);
  store_.Visit(
      row.control,
      Overloaded{
          [&](FormWindow& form) {
            form.window.reset(CreateClassWindow(kFormClass, look.exStyle, look.style, application_.Title().c_str(), box,
                                                nullptr, *this));
            TakeWindowMenu();
            // The density is taken from the DPI of the window just created, so the fonts and icons
            // match the monitor it opened on.
            density_ = FormDensity(dpi_.ForWindow(Handle()));
            icons_.Apply(Handle(), density_.Dpi(), dpi_);
          },
          [&](PanelWindow& panel) {
            // Panels are always child and visible windows, whatever style the table gives, and
            // their parent comes from the table.
            panel.window.reset(CreateClassWindow(kPanelClass, look.exStyle, WS_CHILD | WS_VISIBLE | look.style,
                                                 look.text, box, Window(row.parent), panelRoute_));
          },
          [&](EditField& field) {
            const HWND window = CreateSystemControl(control, L"EDIT");
            ::SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // no length limit
            field.Attach(window);
            const PageInputField* input = PageInputOf(control);
            // Page-input fields start with an empty PageRequest's value, converted from code page
            // 1251; other fields take the table's text. This happens before BindHandlers, so no
            // change handler runs.
            field.SetText(input ? FromCp1251(PageRequest{}.Input(input->input)) : std::wstring(look.text));
          },
          [&](ExtensionBox& extension) {
            const HWND window = CreateSystemControl(control, L"COMBOBOX");
            for (const wchar_t* item : kEditExtItems)
              ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            extension.field.Attach(window);
            extension.completion.Attach(window);
            extension.frame.Attach(window, look.face.Value());
          },
          [&](Spinner& spinner) { spinner.Attach(CreateSystemControl(control, UPDOWN_CLASSW)); },
          [&](PaintedLabel& label) {
            // The label is enabled unless the table's style includes WS_DISABLED.
            label = {
                .caption = look.text, .face = look.face, .ink = look.ink, .enabled = (look.style & WS_DISABLED) == 0};
          },
          [&](SpeedButton& button) {
            button.caption = look.text;
            button.face = look.face;
            button.ink = look.ink;
          },
          [&](PaintedGauge& gauge) {
            // The bar colour comes from the palette; the face and ink come from the table.
            gauge.look = {.face = look.face.Value(), .bar = colours::kGaugeBar.Value(), .ink = look.ink.Value()};
          },
          // A place only, and a glyph's picture is the density's.
          [](const OneOf<RaisedFrame, Glyph> auto&) {},
      });
}

HWND TForm1::CreateSystemControl(Control control, const wchar_t* className) {
  const ControlGeometry& row = Geometry(control);
  const ControlLook& look = Look(control);
  const RECT box = ToRECT(row.box);
  // The control starts with empty text at its design box, under the parent window named by the
  // table. A failure throws with the row's name.
  const HWND window = ::CreateWindowExW(look.exStyle, className, L"", WS_CHILD | WS_VISIBLE | look.style, box.left,
                                        box.top, box.right - box.left, box.bottom - box.top, Window(row.parent),
                                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) ThrowLastError(std::string("CreateWindowEx(") + row.name + ")");
  return window;
}

void TForm1::BindHandlers() {
  // After the stored texts, so that applying the layout runs no handler.
  EditEnd().BindChange([this] { EditEndChange(); });
  EditBegin().BindChange([this] { EditBeginChange(); });
  EditZero().BindChange([this] { EditEndChange(); });
  UpDown1().BindClick([this](Spinner::Direction d) { UpDown1Click(d); });
  UpDown2().BindClick([this](Spinner::Direction d) { UpDown2Click(d); });
  Button(Control::SpeedButton1)->onClick = [this] { SpeedButton1Click(); };
  Button(Control::Image1)->onClick = [this] { Image1Click(); };
  Button(Control::Image3)->onClick = [this] { Image3Click(); };
}

void TForm1::ArmTimer1() {
  // SetTimer returns zero on failure.
  if (!::SetTimer(Handle(), kTimer1Id, kTimer1Interval, nullptr)) throw Error("Not enough timers available");
}

void TForm1::FormCreate() {
  // The page list doubles as a marker: SpeedButton1Click and OnPostedClick do nothing once it is
  // gone.
  pageLines_ = std::make_unique<PageLines>();
  PrefillFromClipboard();
}

void TForm1::FormClose(TCloseAction& /*action*/) {
  ++formCloseRuns_;
  pageLines_.reset();
}

void TForm1::CloseSequence() {
  // Closing is always allowed: no handler is asked. The close action starts
  // as caHide and FormClose leaves it so; for the main window that action
  // ends the program instead of hiding the window.
  TCloseAction action = TCloseAction::caHide;
  // Releases the page list before Terminate, so any click handled after this point does nothing.
  FormClose(action);
  application_.Terminate();
}

void TForm1::Show(int showCommand) {
  // Whenever the window is first activated, even after a minimized start, the focus goes to EditEnd.
  focusedControl_ = EditEnd().Window();
  // Centred before it is shown, so the window first appears in the middle of the screen.
  CenterOnDesktop();
  // Only these two requests are honoured; every other one shows the window normally.
  switch (showCommand) {
    case SW_SHOWMAXIMIZED: ::ShowWindow(Handle(), SW_SHOWMAXIMIZED); break;
    case SW_SHOWMINNOACTIVE: ::ShowWindow(Handle(), SW_SHOWMINNOACTIVE); break;
    default:
      ::ShowWindow(Handle(), SW_SHOWNORMAL);
      // Windows may put the starter's request in place of a program's first
      // ShowWindow request: a minimized window from that is shown normally.
      if (::IsIconic(Handle())) ::ShowWindow(Handle(), SW_RESTORE);
      break;
  }
  ::UpdateWindow(Handle());
  // Only a window that is not minimized takes the foreground and the focus.
  if (!::IsIconic(Handle())) {
    ::SetForegroundWindow(Handle());
    FocusField(EditEnd().Window());
  }
}

void TForm1::CenterOnDesktop() {
  RECT window;
  ::GetWindowRect(Handle(), &window);
  // Centred against the width and height of the virtual screen, which spans all monitors.
  const Rect place = CentredOnScreen({::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)},
                                     {window.right - window.left, window.bottom - window.top});
  ::SetWindowPos(Handle(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::FocusField(HWND field) {
  ::SetFocus(field);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
  focusedControl_ = field;
}

std::optional<LRESULT> TForm1::SurfaceMessage(Control host, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Returning 1 tells the system the background is erased; WM_PAINT paints everything through a
    // buffer.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintBuffered(window, [&](HDC dc, const RECT& client) { PaintSurface(host, dc, client); }); return 0;
    case WM_GETOBJECT: return AccessibleObject(window, wParam, lParam);
    case WM_DESTROY: OnHostDestroyed(window); return 0;
    default: return std::nullopt;
  }
}

LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<LRESULT> answer = SurfaceMessage(Control::Form1, window, message, wParam, lParam)) {
    return *answer;
  }
  switch (message) {
    case WM_NCHITTEST: return HitTest(window, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: return 0;  // no maximize box: a double-click on the strip does nothing
    case WM_TIMER:
      if (wParam == kTimer1Id) Timer1Timer();
      return 0;
    case WM_ACTIVATE: OnActivate(wParam); return 0;
    case WM_SETFOCUS: OnSetFocus(); return 0;
    case WM_SIZE: OnSize(wParam); return 0;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    // The high word of wParam is the new vertical DPI, and lParam points to the system's suggested
    // window rectangle.
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    // wParam is the new DPI, and lParam points to a size the handler may adjust.
    case WM_GETDPISCALEDSIZE: return OnGetDpiScaledSize(static_cast<UINT>(wParam), *reinterpret_cast<SIZE*>(lParam));
    case WM_CLOSE: CloseSequence(); return 0;
    // The session may always end; nothing is asked.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      // Ends the application only when the session really ends (wParam nonzero).
      if (wParam) application_.EndSession();
      return 0;
    case WM_COMMAND: OnFormCommand(wParam); return 0;
    case kPostedClickMessage: OnPostedClick(wParam); return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return 0;
      // System commands that OnSysCommand leaves unhandled get the default behaviour.
      return ::DefWindowProcW(window, message, wParam, lParam);
    case WM_CONTEXTMENU: return 0;  // no window menu at a right-click, on the strip or anywhere else
    case WM_INITMENUPOPUP: OnWindowMenuOpening(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_UNINITMENUPOPUP:
    // Both the popup closing and the menu loop ending run the same cleanup.
    case WM_EXITMENULOOP: OnWindowMenuClosed(); return 0;
    default: return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT TForm1::PanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // None while the panel is being created, before the form holds its window.
  const std::optional<Control> panel = PanelOf(window);
  if (panel) {
    if (const std::optional<LRESULT> answer = SurfaceMessage(*panel, window, message, wParam, lParam)) {
      return *answer;
    }
  }
  switch (message) {
    case WM_COMMAND: OnPanelCommand(wParam, lParam); return 0;
    case WM_VSCROLL: OnPanelScroll(wParam, lParam); return 0;
    case WM_CTLCOLOREDIT:
    // Colours for the edit fields and the drop-down list come from FieldColour, using the
    // control's device context.
    case WM_CTLCOLORLISTBOX: return FieldColour(reinterpret_cast<HDC>(wParam));
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      // Mouse messages count only for a known panel; during creation they get no handling.
      if (panel) OnPanelMouse(*panel, message, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default: return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

std::optional<Control> TForm1::PanelOf(HWND window) {
  std::optional<Control> found;
  store_.ForEach<PanelWindow>([&](Control control, const PanelWindow& panel) {
    // A null window never matches, so a panel whose handle is not stored yet is never found for
    // it.
    if (window && panel.window.get() == window) found = control;
  });
  return found;
}

void TForm1::OnPanelCommand(WPARAM wParam, LPARAM lParam) {
  const HWND source = reinterpret_cast<HWND>(lParam);
  switch (HIWORD(wParam)) {
    // Each notification goes to the store member whose window sent it.
    case CBN_EDITCHANGE:
      for (ExtensionBox& extension : store_.All<ExtensionBox>()) {
        if (extension.field.Window() == source) extension.completion.OnEditChange();
      }
      return;
    case EN_CHANGE:
      for (EditField& field : store_.All<EditField>()) {
        if (field.Window() == source) field.NotifyChanged();
      }
      return;
    default: return;
  }
}

void TForm1::OnPanelScroll(WPARAM wParam, LPARAM lParam) {
  // Only the final thumb position counts; the high word is read as a signed 16-bit position.
  if (LOWORD(wParam) != SB_THUMBPOSITION) return;
  const auto position = static_cast<std::int16_t>(HIWORD(wParam));
  const HWND source = reinterpret_cast<HWND>(lParam);
  for (Spinner& spinner : store_.All<Spinner>()) {
    if (spinner.Window() == source) spinner.NotifyScrolled(position);
  }
}

void TForm1::OnPanelMouse(Control panel, UINT message, POINT at) {
  // The painted push buttons that the table puts on this panel.
  std::array<PushButton*, kControlCount> buttons{};
  std::size_t count = 0;
  for (const ControlGeometry& row : kGeometry) {
    if (row.parent != panel) continue;
    if (PushButton* button = Button(row.control)) buttons[count++] = button;
  }
  PushButtonMouse& mouse = store_.As<PanelWindow>(panel).mouse;
  // Each panel keeps its own mouse state. A button is clicked only when OnMouse reports a
  // completed press on it.
  if (PushButton* clicked = mouse.OnMouse(Window(panel), message, at, {buttons.data(), count})) clicked->Click();
}

void TForm1::OnActivate(WPARAM wParam) {
  // On deactivation, the focused child is remembered; on activation it gets the focus back, unless
  // the window is minimized.
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle(), focus)) focusedControl_ = focus;
    return;
  }
  // The IsWindow check skips a remembered control whose window no longer exists.
  if (focusedControl_ && ::IsWindow(focusedControl_) && !::IsIconic(Handle())) ::SetFocus(focusedControl_);
}

void TForm1::OnSetFocus() {
  // Whatever gives the window the focus (a restore, an activation while
  // minimized), the field that had it gets it back.
  if (focusedControl_ && ::IsChild(Handle(), focusedControl_)) ::SetFocus(focusedControl_);
}

void TForm1::OnSize(WPARAM wParam) {
  // A minimized window records its state and keeps its layout.
  if (wParam == SIZE_MINIMIZED) {
    windowState_ = TWindowState::wsMinimized;
    return;
  }
  if (wParam == SIZE_MAXIMIZED) {
    windowState_ = TWindowState::wsMaximized;
  } else if (wParam == SIZE_RESTORED) {
    windowState_ = TWindowState::wsNormal;
  }
  // Other size kinds keep the previous state, but the controls are laid out again unless held.
  if (!layoutHeld_) LayOut();
}

void TForm1::OnSysColorChange() {
  // The common controls learn of the change only from their parent.
  for (const Spinner& spinner : store_.All<Spinner>()) ::SendMessageW(spinner.Window(), WM_SYSCOLORCHANGE, 0, 0);
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace marbelo::win
