#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/window_models/gauge_model.h"
#include "core/page/page_lines.h"
#include "core/text.h"
#include "core/window_models/ticker.h"
#include "win32/dpi.h"
#include "win32/handles.h"
#include "win32/page_file_store.h"
#include "window/access/form_accessibility.h"
#include "window/access/painted_form.h"
#include "window/control_store.h"
#include "window/controls/edit_field.h"
#include "window/controls/painted_controls.h"
#include "window/controls/save_dialog.h"
#include "window/controls/spinner.h"
#include "window/controls/window_class.h"
#include "window/controls/window_icons.h"
#include "window/layout/control_table.h"
#include "window/layout/form_density.h"

namespace marbelo::win {

class TApplication;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// The main window, Form1: every control of the table of controls
// (layout/control_table.h), kept in one store (control_store.h), and every
// handler. Its methods, by file:
//   unit1.cpp           building from the table, the handlers' bindings, FormCreate, FormClose,
//                       the close sequence, the first show, the focus, and the message dispatch
//                       of the window and of its panels
//   form_controls.cpp   each control's window, place and push button, by Control
//   form_paint.cpp      painting the window, its panels and their painted controls
//   form_placement.cpp  the density (fonts, pictures, the window's size), the one placement of
//                       the table, WM_DPICHANGED
//   form_elements.cpp   what the window paints as a screen reader is told it, and the answers
//                       to WM_GETOBJECT
//   posted_actions.cpp  Enter, and the clicks the keyboard or a screen reader asks for
//   window_chrome.cpp   the hit test that drags the window, Image1Click, Image3Click
//   address_ticker.cpp  Timer1Timer
//   page_command.cpp    SpeedButton1Click, the fields of the page request
//   number_fields.cpp   EditBeginChange, EditEndChange, UpDown1Click, UpDown2Click
//   address_prefill.cpp the clipboard pre-fill of FormCreate
//   window_menu.cpp     the task-bar entry's window menu
class TForm1 : public MessageTarget, public PaintedForm {
 public:
  // Builds the window hidden: the layout, then FormCreate.
  // The window takes its density from `dpi` (the system's calls but in tests).
  explicit TForm1(TApplication& application, const DpiApi& dpi = DpiApi::System());
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The first show: the start request, centring, activation and focus in EditEnd.
  void Show(int showCommand);

  // The controls by name.
  HWND Handle() const noexcept { return store_.Get<Control::Form1>().window.get(); }
  HWND Panel1() const noexcept { return Window(Control::Panel1); }
  HWND Panel2() const noexcept { return Window(Control::Panel2); }
  EditField& EditURL() noexcept { return store_.Get<Control::EditURL>(); }
  EditField& EditBegin() noexcept { return store_.Get<Control::EditBegin>(); }
  EditField& EditEnd() noexcept { return store_.Get<Control::EditEnd>(); }
  EditField& EditZero() noexcept { return store_.Get<Control::EditZero>(); }
  EditField& EditExt() noexcept { return store_.Get<Control::EditExt>().field; }
  Spinner& UpDown1() noexcept { return store_.Get<Control::UpDown1>(); }
  Spinner& UpDown2() noexcept { return store_.Get<Control::UpDown2>(); }
  GaugeModel& Gauge1() noexcept { return store_.Get<Control::Gauge1>().model; }
  SaveDialog& SaveDialog1() noexcept { return saveDialog1_; }
  const SpeedButton& SpeedButton1() const noexcept { return store_.Get<Control::SpeedButton1>(); }
  const PageLines* Lines() const noexcept { return pageLines_.get(); }
  const std::wstring& SubjCaption() const noexcept { return store_.Get<Control::Subj>().caption; }
  std::int32_t Timer1Tag() const noexcept { return ticker_.Timer1Tag(); }
  TWindowState WindowState() const noexcept { return windowState_; }
  int FormCloseRuns() const noexcept { return formCloseRuns_; }
  int ChangeHandlerRuns() const noexcept { return changeHandlerRuns_; }

  // The controls by the table: a windowed control's window (null for a
  // painted one), and where a control stands in its parent's client area.
  HWND Window(Control control) const noexcept;
  RECT Bounds(Control control) const noexcept;
  RECT SpeedButton1Bounds() const noexcept { return Bounds(Control::SpeedButton1); }
  RECT Gauge1Bounds() const noexcept { return Bounds(Control::Gauge1); }
  RECT Bevel1Bounds() const noexcept { return Bounds(Control::Bevel1); }
  RECT Image1Bounds() const noexcept { return Bounds(Control::Image1); }
  RECT Image3Bounds() const noexcept { return Bounds(Control::Image3); }
  RECT LabelBounds(Control label) const noexcept { return Bounds(label); }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // A failure that escaped a handler: the application's default error report.
  void ReportFailure(const std::exception& failure) override;

  // What a screen reader is told of what the window paints.
  std::vector<PaintedElement> PaintedElements(HWND window) const override;
  bool PostElementClick(HWND window, std::size_t index) override;

  // Handlers, named after control and event.
  void FormCreate();
  void FormClose(TCloseAction& action);
  void SpeedButton1Click();
  // The field that holds one of the page's inputs (kPageInputFields).
  EditField& PageField(Control control);
  void EditBeginChange();
  void EditEndChange();
  void UpDown1Click(Spinner::Direction button);
  void UpDown2Click(Spinner::Direction button);
  void Image1Click();
  void Image3Click();
  void Timer1Timer();

  // Runs a painted push button's click from the message loop; false if it cannot be posted.
  bool PostClick(Control button);

 private:
  // Routes the panels' messages to the form.
  class PanelRoute : public MessageTarget {
   public:
    explicit PanelRoute(TForm1& form) : form_(form) {}
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
      return form_.PanelMessage(window, message, wParam, lParam);
    }
    void ReportFailure(const std::exception& failure) override { form_.ReportFailure(failure); }

   private:
    TForm1& form_;
  };

  static constexpr UINT kPostedClickMessage = WM_APP + 1;

  // unit1.cpp
  void ApplyLayout();
  void CreateControl(Control control);
  HWND CreateSystemControl(Control control, const wchar_t* className);
  void BindHandlers();
  void ArmTimer1();
  void CenterOnDesktop();
  void FocusField(HWND field);
  void CloseSequence();
  // What the window and its panels answer alike: painting, the accessible object, the end.
  std::optional<LRESULT> SurfaceMessage(Control host, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<Control> PanelOf(HWND window);
  void OnPanelCommand(WPARAM wParam, LPARAM lParam);
  void OnPanelScroll(WPARAM wParam, LPARAM lParam);
  void OnPanelMouse(Control panel, UINT message, POINT at);
  void OnActivate(WPARAM wParam);
  void OnSetFocus();
  void OnSize(WPARAM wParam);
  void OnSysColorChange();

  // form_controls.cpp
  PushButton* Button(Control control) noexcept;

  // form_paint.cpp
  void PaintSurface(Control host, HDC dc, const RECT& client) const;
  void PaintControl(HDC dc, Control control) const;
  void PaintGaugeNow();
  void InvalidateLabel(Control label);
  LRESULT FieldColour(HDC dc);

  // form_placement.cpp
  void UseDensity();
  void LoadGlyph(Control control, Glyph& glyph);
  void SizeEditExt(ExtensionBox& box);
  void LayOut();
  RECT WindowRectAt(const FormDensity& density) const;
  void MoveWithoutLayout(const RECT& place, UINT flags);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  BOOL OnGetDpiScaledSize(UINT dpi, SIZE& size) const;

  // form_elements.cpp
  void MakeAccessible();
  std::optional<PaintedElement> Element(Control control) const;
  std::size_t ElementIndex(Control control) const;
  void GaugeRedrawn();
  LRESULT AccessibleObject(HWND window, WPARAM wParam, LPARAM lParam);
  void OnHostDestroyed(HWND window) noexcept;

  // posted_actions.cpp
  void OnFormCommand(WPARAM wParam);
  void OnPostedClick(WPARAM control);

  // window_chrome.cpp
  LRESULT HitTest(HWND window, WPARAM wParam, LPARAM lParam);

  // address_ticker.cpp
  void SetSubjCaption(const Text& caption);

  // window_menu.cpp
  void TakeWindowMenu();
  bool OnSysCommand(WPARAM command);
  void OnWindowMenuOpening(HMENU menu);
  void OnWindowMenuClosed();

  // number_fields.cpp
  void NumberCheck(EditField& field, Spinner& spinner);
  void SpinnerClick(Spinner& spinner, EditField& field);

  // address_prefill.cpp
  void PrefillFromClipboard();

  TApplication& application_;
  const DpiApi& dpi_;
  FormDensity density_;
  WindowIcons icons_;
  UniqueBrush fieldBrush_;
  PanelRoute panelRoute_{*this};

  // Outlives the windows, whose destruction still reaches it; emptied first
  // when the form goes, so no object answers for a window being destroyed.
  std::unique_ptr<FormAccessibility> accessibility_;

  // Declared after the resources its controls use; the destructor destroys
  // the windows before any member that their messages reach.
  ControlStore store_;
  SaveDialog saveDialog1_;
  Win32PageFileStore fileStore_;
  std::unique_ptr<PageLines> pageLines_;
  Ticker ticker_;

  TWindowState windowState_ = TWindowState::wsNormal;
  // Until the controls exist, and while the window takes a size that its
  // caller lays out itself, a size report places nothing.
  bool layoutHeld_ = true;
  HWND focusedControl_ = nullptr;
  HMENU windowMenu_ = nullptr;  // the window's own copy of the system menu
  std::wstring moveText_;       // Move's text while the window menu shows without it
  UINT movePosition_ = 0;
  bool moveTakenOut_ = false;
  int notifiedPercent_ = 0;  // the gauge's percentage that screen readers last heard of
  int formCloseRuns_ = 0;
  int changeHandlerRuns_ = 0;
};

}  // namespace marbelo::win
