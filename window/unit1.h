#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/gauge_model.h"
#include "core/page_lines.h"
#include "core/text.h"
#include "core/ticker.h"
#include "win32/dpi.h"
#include "win32/handles.h"
#include "win32/page_file_store.h"
#include "window/access/form_accessibility.h"
#include "window/controls/combo_autocomplete.h"
#include "window/controls/edit_field.h"
#include "window/controls/flat_combo_frame.h"
#include "window/controls/painted_controls.h"
#include "window/controls/push_button.h"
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
// (layout/control_table.h) and every handler. Its methods, by file:
//   unit1.cpp                  building from the table, the handlers' bindings, FormCreate,
//                              FormClose, the close sequence, the first show, the focus, and
//                              the message dispatch of the window and of its panels
//   form_paint.cpp             painting the window, its panels and their painted controls
//   form_placement.cpp         the density (fonts, pictures, the window's size), the one
//                              placement of the table, WM_DPICHANGED
//   window_chrome.cpp          the hit test that drags the window, Image1Click, Image3Click
//   address_ticker.cpp         Timer1Timer
//   page_command.cpp           SpeedButton1Click
//   number_fields.cpp          EditBeginChange, EditEndChange, UpDown1Click, UpDown2Click
//   address_prefill.cpp        the clipboard pre-fill of FormCreate
//   window_menu.cpp            the task-bar entry's window menu
//   access/posted_actions.cpp  Enter, and the clicks the keyboard or a screen reader asks for
//   access/form_accessibility.cpp  the answers to WM_GETOBJECT
class TForm1 : public MessageTarget {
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
  HWND Handle() const noexcept { return form_.get(); }
  HWND Panel1() const noexcept { return Window(Control::Panel1); }
  HWND Panel2() const noexcept { return Window(Control::Panel2); }
  EditField& EditURL() noexcept { return edits_[SlotOf(Control::EditURL)]; }
  EditField& EditBegin() noexcept { return edits_[SlotOf(Control::EditBegin)]; }
  EditField& EditEnd() noexcept { return edits_[SlotOf(Control::EditEnd)]; }
  EditField& EditZero() noexcept { return edits_[SlotOf(Control::EditZero)]; }
  EditField& EditExt() noexcept { return editExt_; }
  Spinner& UpDown1() noexcept { return spinners_[SlotOf(Control::UpDown1)]; }
  Spinner& UpDown2() noexcept { return spinners_[SlotOf(Control::UpDown2)]; }
  GaugeModel& Gauge1() noexcept { return gauge1_; }
  SaveDialog& SaveDialog1() noexcept { return saveDialog1_; }
  const SpeedButton& SpeedButton1() const noexcept { return speedButton1_; }
  const PageLines* Lines() const noexcept { return pageLines_.get(); }
  const std::wstring& SubjCaption() const noexcept { return Label(Control::Subj).caption; }
  std::int32_t Timer1Tag() const noexcept { return ticker_.Timer1Tag(); }
  TWindowState WindowState() const noexcept { return windowState_; }
  int FormCloseRuns() const noexcept { return formCloseRuns_; }
  int ChangeHandlerRuns() const noexcept { return changeHandlerRuns_; }

  // The controls by the table: a windowed control's window (null for a
  // painted one), a label by its name, and where a control stands in its
  // parent's client area.
  HWND Window(Control control) const noexcept;
  const PaintedLabel& Label(Control label) const noexcept { return labels_[SlotOf(label)]; }
  RECT Bounds(Control control) const noexcept;
  RECT SpeedButton1Bounds() const noexcept { return Bounds(Control::SpeedButton1); }
  RECT Gauge1Bounds() const noexcept { return Bounds(Control::Gauge1); }
  RECT Bevel1Bounds() const noexcept { return Bounds(Control::Bevel1); }
  RECT Image1Bounds() const noexcept { return Bounds(Control::Image1); }
  RECT Image3Bounds() const noexcept { return Bounds(Control::Image3); }
  RECT LabelBounds(Control label) const noexcept { return Label(label).Bounds(); }

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  // A failure that escaped a handler: the application's default error report.
  void ReportFailure(const std::exception& failure) override;

  // Handlers, named after control and event.
  void FormCreate();
  void FormClose(TCloseAction& action);
  void SpeedButton1Click();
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
  void CreateControl(const ControlRow& row);
  void CreateSystemControl(const ControlRow& row);
  void BindHandlers();
  void ArmTimer1();
  void CenterOnDesktop();
  void FocusField(HWND field);
  void CloseSequence();
  // What the window and its panels answer alike: painting, the accessible object, the end.
  std::optional<LRESULT> SurfaceMessage(Control host, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  const ControlRow* PanelOf(HWND window) const noexcept;
  void OnPanelCommand(WPARAM wParam, LPARAM lParam);
  void OnPanelScroll(WPARAM wParam, LPARAM lParam);
  void OnPanelMouse(Control panel, UINT message, POINT at);
  void OnActivate(WPARAM wParam);
  void OnSetFocus();
  void OnSize(WPARAM wParam);
  void OnSysColorChange();
  PaintedLabel& LabelOf(Control label) noexcept { return labels_[SlotOf(label)]; }
  PushButton* Button(Control control) noexcept;

  // form_paint.cpp
  void PaintSurface(Control host, HDC dc, const RECT& client);
  void PaintControl(HDC dc, const ControlRow& row);
  void PaintGaugeNow();
  void InvalidateLabel(Control label);
  LRESULT FieldColour(HDC dc);

  // form_placement.cpp
  void UseDensity();
  void LoadGlyphs();
  void FitLabels();
  void SizeEditExt();
  void LayOut();
  RECT WindowRectAt(const FormDensity& density) const;
  void MoveWithoutLayout(const RECT& place, UINT flags);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  BOOL OnGetDpiScaledSize(UINT dpi, SIZE& size) const;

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

  // access/posted_actions.cpp
  void OnFormCommand(WPARAM wParam);
  void OnPostedClick(WPARAM control);

  // access/form_accessibility.cpp
  LRESULT AccessibleObject(HWND window, WPARAM wParam, LPARAM lParam);
  void OnHostDestroyed(HWND window) noexcept;

  // The kinds of control the table has only one of, kept by their own names.
  static_assert(CountOf(ControlKind::Frame) == 1 && CountOf(ControlKind::PushButton) == 1 &&
                CountOf(ControlKind::Gauge) == 1 && CountOf(ControlKind::ComboBox) == 1);

  TApplication& application_;
  const DpiApi& dpi_;
  FormDensity density_;
  WindowIcons icons_;
  UniqueBrush fieldBrush_;
  PanelRoute panelRoute_{*this};

  // Outlives the windows, whose destruction still reaches it; emptied first
  // when the form goes, so no object answers for a window being destroyed.
  std::unique_ptr<FormAccessibility> accessibility_;

  // Declared after the resources they use; the destructor destroys them
  // before any member that their messages reach.
  UniqueWindow form_;
  std::array<UniqueWindow, CountOf(ControlKind::Panel)> panels_;

  RECT bevel1_{};
  std::array<PaintedLabel, CountOf(ControlKind::Label)> labels_;
  SpeedButton speedButton1_;
  GaugeLook gauge1Look_;
  GaugeModel gauge1_;
  std::array<Glyph, CountOf(ControlKind::Glyph)> glyphs_;
  std::array<PushButtonMouse, CountOf(ControlKind::Panel)> panelMice_;
  std::array<EditField, CountOf(ControlKind::Edit)> edits_;
  EditField editExt_;
  ComboAutoComplete editExtCompletion_;
  FlatComboFrame editExtFrame_;
  std::array<Spinner, CountOf(ControlKind::Spinner)> spinners_;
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
  int formCloseRuns_ = 0;
  int changeHandlerRuns_ = 0;
};

}  // namespace marbelo::win
