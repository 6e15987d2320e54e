#include "window/unit1.h"

#include <commctrl.h>
#include <windowsx.h>

#include <optional>

#include "core/errors.h"
#include "win32/dpi.h"
#include "win32/error_text.h"
#include "window/application.h"
#include "window/layout/placement.h"
#include "window/layout/system_rect.h"

namespace marbelo::win {
namespace {

constexpr UINT_PTR kTimer1Id = 1;
constexpr UINT kTimer1Interval = 200;  // milliseconds
constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"TPanel";

// The system's class of a windowed control of the table.
const wchar_t* SystemClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
      return L"EDIT";
    case ControlKind::ComboBox:
      return L"COMBOBOX";
    default:
      return UPDOWN_CLASSW;
  }
}

}  // namespace

TForm1::TForm1(TApplication& application, const DpiApi& dpi) : application_(application), dpi_(dpi) {
  ApplyLayout();
  try {
    FormCreate();
  } catch (const std::exception& failure) {
    // The window still comes up after a failed creation handler.
    application_.ShowErrorReport(failure);
  }
  application_.SetMainWindow(form_.get());
}

TForm1::~TForm1() {
  accessibility_.reset();
  if (form_) ::KillTimer(form_.get(), kTimer1Id);
  if (application_.MainWindow() == form_.get()) application_.SetMainWindow(nullptr);
  // The windows go while every member their procedures reach still exists.
  for (auto panel = panels_.rbegin(); panel != panels_.rend(); ++panel) panel->reset();
  form_.reset();
}

void TForm1::ReportFailure(const std::exception& failure) { application_.ShowErrorReport(failure); }

void TForm1::ApplyLayout() {
  fieldBrush_.reset(::CreateSolidBrush(Row(Control::EditExt).face.Value()));
  gauge1_ = GaugeModel([this] {
    PaintGaugeNow();
    if (accessibility_) accessibility_->GaugeRedrawn(gauge1_.Percent());
  });
  {
    // Windows that scale themselves, never stretched by the system, whatever the process declared.
    const PerMonitorAwareness awareness;
    for (const ControlRow& row : kControls) CreateControl(row);
  }
  layoutHeld_ = false;
  BindHandlers();
  // The controls were made at the design's places; they take the fonts,
  // pictures and places of the window's density.
  UseDensity();
  MoveWithoutLayout(WindowRectAt(density_), SWP_NOMOVE);
  LayOut();
  accessibility_ = std::make_unique<FormAccessibility>(*this);
  ArmTimer1();
}

void TForm1::CreateControl(const ControlRow& row) {
  const RECT box = ToRECT(row.box);
  switch (row.kind) {
    case ControlKind::Form:
      form_.reset(CreateClassWindow(kFormClass, row.exStyle, row.style, application_.Title().c_str(), box, nullptr,
                                    *this));
      TakeWindowMenu();
      density_ = FormDensity(dpi_.ForWindow(form_.get()));
      icons_.Apply(form_.get(), density_.Dpi(), dpi_);
      return;
    case ControlKind::Panel:
      panels_[SlotOf(row.control)].reset(CreateClassWindow(kPanelClass, row.exStyle, WS_CHILD | WS_VISIBLE | row.style,
                                                           row.text, box, Window(row.parent), panelRoute_));
      return;
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::Spinner:
      CreateSystemControl(row);
      return;
    case ControlKind::Label:
      LabelOf(row.control) = {.caption = row.text,
                              .face = row.face,
                              .ink = row.ink,
                              .enabled = (row.style & WS_DISABLED) == 0};
      return;
    case ControlKind::PushButton:
      speedButton1_.caption = row.text;
      speedButton1_.face = row.face;
      speedButton1_.ink = row.ink;
      return;
    case ControlKind::Gauge:
      gauge1Look_ = {.face = row.face.Value(), .bar = colours::kGaugeBar.Value(), .ink = row.ink.Value()};
      return;
    case ControlKind::Frame:
    case ControlKind::Glyph:
      return;  // a place only, and a glyph's picture is the density's
  }
}

void TForm1::CreateSystemControl(const ControlRow& row) {
  const RECT box = ToRECT(row.box);
  const HWND window = ::CreateWindowExW(row.exStyle, SystemClassOf(row.kind), L"", WS_CHILD | WS_VISIBLE | row.style,
                                        box.left, box.top, box.right - box.left, box.bottom - box.top,
                                        Window(row.parent), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) ThrowLastError(std::string("CreateWindowEx(") + row.name + ")");
  switch (row.kind) {
    case ControlKind::Edit: {
      ::SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // no length limit
      EditField& field = edits_[SlotOf(row.control)];
      field.Attach(window);
      field.SetText(row.text);
      return;
    }
    case ControlKind::ComboBox:
      for (const wchar_t* item : kEditExtItems) ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      editExt_.Attach(window);
      editExtCompletion_.Attach(window);
      editExtFrame_.Attach(window, row.face.Value());
      return;
    default:
      spinners_[SlotOf(row.control)].Attach(window);
      return;
  }
}

void TForm1::BindHandlers() {
  // After the stored texts, so that applying the layout runs no handler.
  EditEnd().BindChange([this] { EditEndChange(); });
  EditBegin().BindChange([this] { EditBeginChange(); });
  EditZero().BindChange([this] { EditEndChange(); });
  UpDown1().BindClick([this](Spinner::Direction d) { UpDown1Click(d); });
  UpDown2().BindClick([this](Spinner::Direction d) { UpDown2Click(d); });
  speedButton1_.button.onClick = [this] { SpeedButton1Click(); };
  Button(Control::Image1)->onClick = [this] { Image1Click(); };
  Button(Control::Image3)->onClick = [this] { Image3Click(); };
}

void TForm1::ArmTimer1() {
  if (!::SetTimer(form_.get(), kTimer1Id, kTimer1Interval, nullptr)) throw Error("Not enough timers available");
}

HWND TForm1::Window(Control control) const noexcept {
  switch (Row(control).kind) {
    case ControlKind::Form:
      return form_.get();
    case ControlKind::Panel:
      return panels_[SlotOf(control)].get();
    case ControlKind::Edit:
      return edits_[SlotOf(control)].Window();
    case ControlKind::ComboBox:
      return editExt_.Window();
    case ControlKind::Spinner:
      return spinners_[SlotOf(control)].Window();
    default:
      return nullptr;
  }
}

RECT TForm1::Bounds(Control control) const noexcept {
  switch (Row(control).kind) {
    case ControlKind::Frame:
      return bevel1_;
    case ControlKind::Label:
      return Label(control).Bounds();
    case ControlKind::PushButton:
      return speedButton1_.button.bounds;
    case ControlKind::Gauge:
      return gauge1Look_.bounds;
    case ControlKind::Glyph:
      return glyphs_[SlotOf(control)].button.bounds;
    default: {
      RECT place{};
      const HWND window = Window(control);
      ::GetWindowRect(window, &place);
      ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
      return place;
    }
  }
}

PushButton* TForm1::Button(Control control) noexcept {
  switch (Row(control).kind) {
    case ControlKind::PushButton:
      return &speedButton1_.button;
    case ControlKind::Glyph:
      return &glyphs_[SlotOf(control)].button;
    default:
      return nullptr;
  }
}

void TForm1::FormCreate() {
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
  FormClose(action);
  application_.Terminate();
}

void TForm1::Show(int showCommand) {
  // Whenever the window is first activated, even after a minimized start, the focus goes to EditEnd.
  focusedControl_ = EditEnd().Window();
  CenterOnDesktop();
  // Only these two requests are honoured; every other one shows the window normally.
  switch (showCommand) {
    case SW_SHOWMAXIMIZED:
      ::ShowWindow(form_.get(), SW_SHOWMAXIMIZED);
      break;
    case SW_SHOWMINNOACTIVE:
      ::ShowWindow(form_.get(), SW_SHOWMINNOACTIVE);
      break;
    default:
      ::ShowWindow(form_.get(), SW_SHOWNORMAL);
      // Windows may put the starter's request in place of a program's first
      // ShowWindow request: a minimized window from that is shown normally.
      if (::IsIconic(form_.get())) ::ShowWindow(form_.get(), SW_RESTORE);
      break;
  }
  ::UpdateWindow(form_.get());
  if (!::IsIconic(form_.get())) {
    ::SetForegroundWindow(form_.get());
    FocusField(EditEnd().Window());
  }
}

void TForm1::CenterOnDesktop() {
  RECT window;
  ::GetWindowRect(form_.get(), &window);
  const Rect place = CentredOnScreen({::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)},
                                     {window.right - window.left, window.bottom - window.top});
  ::SetWindowPos(form_.get(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::FocusField(HWND field) {
  ::SetFocus(field);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
  focusedControl_ = field;
}

std::optional<LRESULT> TForm1::SurfaceMessage(Control host, HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintBuffered(window, [&](HDC dc, const RECT& client) { PaintSurface(host, dc, client); });
      return 0;
    case WM_GETOBJECT:
      return AccessibleObject(window, wParam, lParam);
    case WM_DESTROY:
      OnHostDestroyed(window);
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<LRESULT> answer = SurfaceMessage(Control::Form1, window, message, wParam, lParam)) {
    return *answer;
  }
  switch (message) {
    case WM_NCHITTEST:
      return HitTest(window, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      return 0;  // no maximize box: a double-click on the strip does nothing
    case WM_TIMER:
      if (wParam == kTimer1Id) Timer1Timer();
      return 0;
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_SIZE:
      OnSize(wParam);
      return 0;
    case WM_SYSCOLORCHANGE:
      OnSysColorChange();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_GETDPISCALEDSIZE:
      return OnGetDpiScaledSize(static_cast<UINT>(wParam), *reinterpret_cast<SIZE*>(lParam));
    case WM_CLOSE:
      CloseSequence();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) application_.EndSession();
      return 0;
    case WM_COMMAND:
      OnFormCommand(wParam);
      return 0;
    case kPostedClickMessage:
      OnPostedClick(wParam);
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return 0;
      return ::DefWindowProcW(window, message, wParam, lParam);
    case WM_CONTEXTMENU:
      return 0;  // no window menu at a right-click, on the strip or anywhere else
    case WM_INITMENUPOPUP:
      OnWindowMenuOpening(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_UNINITMENUPOPUP:
    case WM_EXITMENULOOP:
      OnWindowMenuClosed();
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT TForm1::PanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null while the panel is being created, before the form holds its window.
  const ControlRow* panel = PanelOf(window);
  if (panel) {
    if (const std::optional<LRESULT> answer = SurfaceMessage(panel->control, window, message, wParam, lParam)) {
      return *answer;
    }
  }
  switch (message) {
    case WM_COMMAND:
      OnPanelCommand(wParam, lParam);
      return 0;
    case WM_VSCROLL:
      OnPanelScroll(wParam, lParam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return FieldColour(reinterpret_cast<HDC>(wParam));
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (panel) OnPanelMouse(panel->control, message, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

const ControlRow* TForm1::PanelOf(HWND window) const noexcept {
  for (const ControlRow& row : kControls) {
    if (row.kind == ControlKind::Panel && window && Window(row.control) == window) return &row;
  }
  return nullptr;
}

void TForm1::OnPanelCommand(WPARAM wParam, LPARAM lParam) {
  const HWND source = reinterpret_cast<HWND>(lParam);
  if (source == editExt_.Window() && HIWORD(wParam) == CBN_EDITCHANGE) {
    editExtCompletion_.OnEditChange();
    return;
  }
  if (HIWORD(wParam) != EN_CHANGE) return;
  for (EditField& field : edits_) {
    if (field.Window() == source) {
      field.NotifyChanged();
      return;
    }
  }
}

void TForm1::OnPanelScroll(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != SB_THUMBPOSITION) return;
  const auto position = static_cast<std::int16_t>(HIWORD(wParam));
  const HWND source = reinterpret_cast<HWND>(lParam);
  for (Spinner& spinner : spinners_) {
    if (spinner.Window() == source) spinner.NotifyScrolled(position);
  }
}

void TForm1::OnPanelMouse(Control panel, UINT message, POINT at) {
  // The painted push buttons that the table puts on this panel.
  std::array<PushButton*, kControlCount> buttons{};
  std::size_t count = 0;
  for (const ControlRow& row : kControls) {
    if (row.parent != panel) continue;
    if (PushButton* button = Button(row.control)) buttons[count++] = button;
  }
  PushButtonMouse& mouse = panelMice_[SlotOf(panel)];
  if (PushButton* clicked = mouse.OnMouse(Window(panel), message, at, {buttons.data(), count})) clicked->Click();
}

void TForm1::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(form_.get(), focus)) focusedControl_ = focus;
    return;
  }
  if (focusedControl_ && ::IsWindow(focusedControl_) && !::IsIconic(form_.get())) ::SetFocus(focusedControl_);
}

void TForm1::OnSetFocus() {
  // Whatever gives the window the focus (a restore, an activation while
  // minimized), the field that had it gets it back.
  if (focusedControl_ && ::IsChild(form_.get(), focusedControl_)) ::SetFocus(focusedControl_);
}

void TForm1::OnSize(WPARAM wParam) {
  if (wParam == SIZE_MINIMIZED) {
    windowState_ = TWindowState::wsMinimized;
    return;
  }
  if (wParam == SIZE_MAXIMIZED) {
    windowState_ = TWindowState::wsMaximized;
  } else if (wParam == SIZE_RESTORED) {
    windowState_ = TWindowState::wsNormal;
  }
  if (!layoutHeld_) LayOut();
}

void TForm1::OnSysColorChange() {
  // The common controls learn of the change only from their parent.
  for (Spinner& spinner : spinners_) ::SendMessageW(spinner.Window(), WM_SYSCOLORCHANGE, 0, 0);
  ::RedrawWindow(form_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace marbelo::win
