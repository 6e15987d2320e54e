#include "window/unit1.h"

#include <commctrl.h>
#include <windowsx.h>

#include "window/application.h"
#include "core/errors.h"
#include "win32/dpi.h"
#include "window/layout/placement.h"
#include "window/layout/control_table.h"
#include "win32/text_convert.h"
#include "win32/error_text.h"

namespace marbelo::win {
namespace {

constexpr UINT_PTR kTimer1Id = 1;
constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPanelClass[] = L"TPanel";

HWND CreateChild(const wchar_t* className, DWORD style, const wchar_t* text, const layout::Box& box, HWND parent) {
  HWND window = ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, box.left, box.top, box.width,
                                  box.height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) ThrowLastError("CreateWindowEx");
  return window;
}

// Paints through a memory DC, so the window never flickers.
template <typename Paint>
void PaintBuffered(HWND window, Paint paint) {
  PaintScope scope(window);
  RECT client;
  ::GetClientRect(window, &client);
  UniqueMemoryDc memory(::CreateCompatibleDC(scope.dc()));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(scope.dc(), client.right, client.bottom));
  if (!memory || !bitmap) {
    paint(scope.dc(), client);
    return;
  }
  {
    SelectScope select(memory.get(), bitmap.get());
    paint(memory.get(), client);
    ::BitBlt(scope.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
  }
}

}  // namespace

TForm1::TForm1(TApplication& application) : application_(application) {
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
  panel2_.reset();
  panel1_.reset();
  form_.reset();
}

void TForm1::ApplyLayout() {
  fieldBrush_.reset(::CreateSolidBrush(layout::kFieldFace));
  // Windows that scale themselves, never stretched by the system, whatever the process declared.
  const PerMonitorAwareness awareness;
  const RECT formBounds{layout::kStoredPlace.x, layout::kStoredPlace.y, layout::kStoredPlace.x + layout::kFormWidth,
                        layout::kStoredPlace.y + layout::kFormHeight};
  // No frame, no caption, no system buttons; the system menu only serves the task-bar entry.
  form_.reset(CreateSurfaceWindow(kFormClass, WS_EX_APPWINDOW | WS_EX_CONTROLPARENT,
                                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                                  application_.Title().c_str(), formBounds, nullptr, *this));
  TakeWindowMenu();
  // The controls are made for the density of the window's screen; ApplyDensity places them.
  density_ = FormDensity(DpiApi::System().ForWindow(form_.get()));
  icons_.Apply(form_.get(), density_.Dpi());

  label1_ = {{}, 13, 3, layout::kLabel1Text, layout::kMoneyGreen, layout::kNavy};
  subj_ = {{}, 13, 3, L"", layout::kMoneyGreen, layout::kGreen};

  panel1_.reset(CreateSurfaceWindow(kPanelClass, WS_EX_CONTROLPARENT, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, L"",
                                    layout::kPanel1.Rect(), form_.get(), panel1Route_));
  speedButton1_ = {{}, layout::kSpeedButton1Text};
  gauge1Look_ = {{}, layout::kGaugeBack, layout::kGaugeFore, layout::kWhite};
  gauge1_ = GaugeModel([this] {
    PaintGaugeNow();
    if (accessibility_) accessibility_->GaugeRedrawn(gauge1_.Percent());
  });
  CreateLabels();
  CreateFields();

  panel2_.reset(CreateSurfaceWindow(kPanelClass, 0, WS_CHILD | WS_VISIBLE, L"", layout::kPanel2.Rect(), form_.get(),
                                    panel2Route_));
  ApplyDensity();
  ResizeToDensity();
  accessibility_ = std::make_unique<FormAccessibility>(*this);
  ArmTimer1();
}

void TForm1::CreateLabels() {
  const wchar_t* texts[] = {layout::kLabel2Text, layout::kLabel3Text, layout::kLabel4Text,
                            layout::kLabel5Text, layout::kLabel6Text, layout::kLabel7Text};
  for (std::size_t i = 0; i < panelLabels_.size(); ++i) {
    panelLabels_[i] = {{}, 13, 3, texts[i], layout::kLabelFace, layout::kBlack};
  }
  panelLabels_[5].enabled = false;
  ApplySystemColours();
}

void TForm1::ApplySystemColours() {
  // Label7 stands on the panel's face; the rest of the window reads its system colours as it paints.
  PaintedLabel& label7 = panelLabels_[5];
  label7.background = ::GetSysColor(COLOR_BTNFACE);
  label7.color = ::GetSysColor(COLOR_WINDOWTEXT);
}

void TForm1::CreateFields() {
  // In tab order: the stacking order of the panel's windows is the order Tab follows.
  auto edit = [this](EditField& field, const layout::Box& box, const wchar_t* text) {
    HWND window = CreateChild(L"EDIT", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, L"", box, panel1_.get());
    ::SendMessageW(window, EM_SETLIMITTEXT, 0, 0);  // no length limit
    field.Attach(window);
    field.SetText(text);
  };
  edit(editEnd_, layout::kEditEnd, L"");
  editEnd_.BindChange([this] { EditEndChange(); });
  edit(editBegin_, layout::kEditBegin, layout::kEditBeginText);
  editBegin_.BindChange([this] { EditBeginChange(); });
  edit(editUrl_, layout::kEditUrl, L"");

  upDown1_.Create(panel1_.get(), layout::kUpDown1.Rect());
  upDown1_.BindClick([this](Spinner::Direction d) { UpDown1Click(d); });
  upDown2_.Create(panel1_.get(), layout::kUpDown2.Rect());
  upDown2_.BindClick([this](Spinner::Direction d) { UpDown2Click(d); });

  edit(editZero_, layout::kEditZero, layout::kEditZeroText);
  editZero_.BindChange([this] { EditEndChange(); });

  HWND combo = CreateChild(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, L"",
                           layout::kEditExt, panel1_.get());
  for (const wchar_t* item : layout::kEditExtItems) {
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  editExt_.Attach(combo);
  editExtCompletion_.Attach(combo);
  editExtFrame_.Attach(combo, layout::kFieldFace);
}

void TForm1::ArmTimer1() {
  if (!::SetTimer(form_.get(), kTimer1Id, layout::kTimer1Interval, nullptr)) {
    throw Error("Not enough timers available");
  }
}

RECT TForm1::Image1Bounds() const noexcept { return image1_.Bounds(); }
RECT TForm1::Image3Bounds() const noexcept { return image3_.Bounds(); }

RECT TForm1::LabelBounds(int number) const noexcept { return Label(number).Bounds(); }

const PaintedLabel& TForm1::Label(int number) const noexcept {
  if (number == 1) return label1_;
  if (number >= 2 && number <= 7) return panelLabels_[static_cast<std::size_t>(number - 2)];
  return subj_;
}

void TForm1::FormCreate() {
  pageLines_ = std::make_unique<PageLines>();
  PrefillFromClipboard();
}

void TForm1::FormClose(TCloseAction& /*action*/) {
  ++formCloseRuns_;
  pageLines_.reset();
}

void TForm1::Show(int showCommand) {
  // Whenever the window is first activated, even after a minimized start, the focus goes to EditEnd.
  focusedControl_ = editEnd_.Window();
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
  shown_ = true;
  ::UpdateWindow(form_.get());
  if (!::IsIconic(form_.get())) {
    ::SetForegroundWindow(form_.get());
    FocusField(editEnd_.Window());
  }
}

void TForm1::CenterOnDesktop() {
  RECT window;
  ::GetWindowRect(form_.get(), &window);
  const POINT place = layout::CentredOnScreen(
      {::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)},
      {window.right - window.left, window.bottom - window.top});
  ::SetWindowPos(form_.get(), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::FocusField(HWND field) {
  ::SetFocus(field);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
  focusedControl_ = field;
}

LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HitTest(window, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      return 0;  // no maximize box: a double-click on the strip does nothing
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintBuffered(window, [this](HDC dc, const RECT& client) { PaintForm(dc, client); });
      return 0;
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
    case kPaintedActionMessage:
      OnPostedAction(wParam);
      return 0;
    case WM_GETOBJECT:
      return AccessibleObject(window, wParam, lParam);
    case WM_DESTROY:
      OnHostDestroyed(window);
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

void TForm1::CloseSequence() {
  // Closing is always allowed: no handler is asked. The close action starts
  // as caHide and FormClose leaves it so; for the main window that action
  // ends the program instead of hiding the window.
  TCloseAction action = TCloseAction::caHide;
  FormClose(action);
  application_.Terminate();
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
  PlaceControls();
}

void TForm1::PlaceControls() {
  if (!panel1_ || !panel2_) return;  // the window's first size report comes before its controls
  RECT client;
  ::GetClientRect(form_.get(), &client);
  const layout::FormPlaces places = layout::PlaceForm({client.right, client.bottom}, density_.Scale());
  bevel1_ = places.bevel1;
  gauge1Look_.bounds = places.gauge1;
  for (const auto& [panel, place] : {std::pair{panel1_.get(), places.panel1}, std::pair{panel2_.get(), places.panel2}}) {
    ::SetWindowPos(panel, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(form_.get(), nullptr, FALSE);
  ::InvalidateRect(panel1_.get(), nullptr, FALSE);
}

void TForm1::OnSysColorChange() {
  ApplySystemColours();
  // The common controls learn of the change only from their parent.
  for (HWND spinner : {upDown1_.Window(), upDown2_.Window()}) ::SendMessageW(spinner, WM_SYSCOLORCHANGE, 0, 0);
  ::RedrawWindow(form_.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TForm1::PaintForm(HDC dc, const RECT& client) {
  UniqueBrush background(::CreateSolidBrush(layout::kMoneyGreen));
  ::FillRect(dc, &client, background.get());
  PaintRaisedFrame(dc, bevel1_);
  PaintLabel(dc, label1_);
  PaintLabel(dc, subj_);
}

LRESULT TForm1::Panel1Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintBuffered(window, [this](HDC dc, const RECT& client) { PaintPanel1(dc, client); });
      return 0;
    case WM_COMMAND:
      OnPanel1Command(wParam, lParam);
      return 0;
    case WM_VSCROLL:
      OnPanel1Scroll(wParam, lParam);
      return 0;
    case WM_GETOBJECT:
      return AccessibleObject(window, wParam, lParam);
    case WM_DESTROY:
      OnHostDestroyed(window);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return FieldColor(reinterpret_cast<HDC>(wParam));
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      OnSpeedButtonMouse(message, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT TForm1::Panel2Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintBuffered(window, [this](HDC dc, const RECT& client) { PaintPanel2(dc, client); });
      return 0;
    case WM_GETOBJECT:
      return AccessibleObject(window, wParam, lParam);
    case WM_DESTROY:
      OnHostDestroyed(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      OnGlyphMouse(message, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT TForm1::FieldColor(HDC dc) {
  ::SetBkColor(dc, layout::kFieldFace);
  ::SetTextColor(dc, layout::kBlack);
  return reinterpret_cast<LRESULT>(fieldBrush_.get());
}

void TForm1::OnPanel1Command(WPARAM wParam, LPARAM lParam) {
  const HWND source = reinterpret_cast<HWND>(lParam);
  if (source == editExt_.Window() && HIWORD(wParam) == CBN_EDITCHANGE) {
    editExtCompletion_.OnEditChange();
    return;
  }
  if (HIWORD(wParam) != EN_CHANGE) return;
  for (EditField* field : {&editEnd_, &editBegin_, &editUrl_, &editZero_}) {
    if (field->Window() == source) {
      field->NotifyChanged();
      return;
    }
  }
}

void TForm1::OnPanel1Scroll(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != SB_THUMBPOSITION) return;
  const auto position = static_cast<std::int16_t>(HIWORD(wParam));
  const HWND source = reinterpret_cast<HWND>(lParam);
  if (source == upDown1_.Window()) upDown1_.NotifyScrolled(position);
  if (source == upDown2_.Window()) upDown2_.NotifyScrolled(position);
}

void TForm1::PaintPanel1(HDC dc, const RECT& client) {
  UniqueBrush face(::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE)));
  ::FillRect(dc, &client, face.get());
  PaintPanelBevels(dc, client, true);
  for (const PaintedLabel& label : panelLabels_) PaintLabel(dc, label);
  PaintSpeedButton(dc, speedButton1_);
  PaintGauge(dc, gauge1Look_, gauge1_.Percent());
}

void TForm1::PaintPanel2(HDC dc, const RECT& client) {
  UniqueBrush face(::CreateSolidBrush(layout::kLabelFace));
  ::FillRect(dc, &client, face.get());
  PaintPanelBevels(dc, client, false);
  for (const Glyph* glyph : {&image3_, &image1_}) {
    PaintTransparentBitmap(dc, glyph->bitmap.get(), glyph->at, glyph->transparent);
  }
}

void TForm1::PaintGaugeNow() {
  // Drawn at once: a page build hands no control back to the loop.
  if (!panel1_ || !::IsWindowVisible(panel1_.get())) return;
  WindowDc dc(panel1_.get());
  if (dc.get()) PaintGauge(dc.get(), gauge1Look_, gauge1_.Percent());
}

void TForm1::InvalidateLabel(const PaintedLabel& label) {
  const RECT bounds = label.Bounds();
  ::InvalidateRect(form_.get(), &bounds, FALSE);
}

void TForm1::OnSpeedButtonMouse(UINT message, POINT at) {
  const bool inside = ::PtInRect(&speedButton1_.bounds, at) != 0;
  const SpeedButtonState before = speedButton1_;
  bool click = false;
  switch (message) {
    case WM_MOUSEMOVE:
      speedButton1_.hot = inside;
      if (!trackingMouse_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, panel1_.get(), 0};
        trackingMouse_ = ::TrackMouseEvent(&track) != 0;
      }
      break;
    case WM_MOUSELEAVE:
      trackingMouse_ = false;
      speedButton1_.hot = false;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (inside) {
        speedButton1_.pressed = true;
        ::SetCapture(panel1_.get());
      }
      break;
    case WM_LBUTTONUP:
      click = speedButton1_.pressed && inside;
      speedButton1_.pressed = false;
      if (::GetCapture() == panel1_.get()) ::ReleaseCapture();
      break;
    case WM_CAPTURECHANGED:
      speedButton1_.pressed = false;
      break;
  }
  if (before.hot != speedButton1_.hot || before.pressed != speedButton1_.pressed) {
    ::InvalidateRect(panel1_.get(), &speedButton1_.bounds, FALSE);
    ::UpdateWindow(panel1_.get());
  }
  if (click) SpeedButton1Click();
}

}  // namespace marbelo::win
