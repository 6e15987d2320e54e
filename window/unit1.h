#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/gauge_model.h"
#include "core/page_lines.h"
#include "core/text.h"
#include "window/controls/combo_autocomplete.h"
#include "window/controls/edit_field.h"
#include "window/access/form_accessibility.h"
#include "window/controls/flat_combo_frame.h"
#include "window/layout/form_density.h"
#include "win32/handles.h"
#include "window/controls/painted_controls.h"
#include "window/controls/save_dialog.h"
#include "window/controls/spinner.h"
#include "window/controls/window_class.h"
#include "win32/page_file_store.h"
#include "window/controls/window_icons.h"

namespace marbelo::win {

class TApplication;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
// What the keyboard or a screen reader can ask of the painted controls.
enum class PaintedAction : WPARAM { SpeedButton1Click = 1, Image1Click, Image3Click };

// The main window: every control of the stored layout and every handler.
class TForm1 : public MessageTarget {
 public:
  // Builds the window hidden: the layout, then FormCreate.
  explicit TForm1(TApplication& application);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The first show: the start request, centring, activation and focus in EditEnd.
  void Show(int showCommand);

  HWND Handle() const noexcept { return form_.get(); }
  HWND Panel1() const noexcept { return panel1_.get(); }
  HWND Panel2() const noexcept { return panel2_.get(); }
  EditField& EditURL() noexcept { return editUrl_; }
  EditField& EditBegin() noexcept { return editBegin_; }
  EditField& EditEnd() noexcept { return editEnd_; }
  EditField& EditZero() noexcept { return editZero_; }
  EditField& EditExt() noexcept { return editExt_; }
  Spinner& UpDown1() noexcept { return upDown1_; }
  Spinner& UpDown2() noexcept { return upDown2_; }
  GaugeModel& Gauge1() noexcept { return gauge1_; }
  SaveDialog& SaveDialog1() noexcept { return saveDialog1_; }
  const PageLines* Lines() const noexcept { return pageLines_.get(); }
  const std::wstring& SubjCaption() const noexcept { return subj_.caption; }
  std::int32_t Timer1Tag() const noexcept { return timer1Tag_; }
  TWindowState WindowState() const noexcept { return windowState_; }
  int FormCloseRuns() const noexcept { return formCloseRuns_; }
  int ChangeHandlerRuns() const noexcept { return changeHandlerRuns_; }
  RECT SpeedButton1Bounds() const noexcept { return speedButton1_.bounds; }
  const SpeedButtonState& SpeedButton1State() const noexcept { return speedButton1_; }
  RECT Gauge1Bounds() const noexcept { return gauge1Look_.bounds; }
  RECT Bevel1Bounds() const noexcept { return bevel1_; }
  RECT Image1Bounds() const noexcept;
  RECT Image3Bounds() const noexcept;
  RECT LabelBounds(int number) const noexcept;
  // Label1 to Label7 by number; any other number is Subj.
  const PaintedLabel& Label(int number) const noexcept;

  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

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

  // Runs a painted control's action from the message loop; false if it cannot be posted.
  bool PostAction(PaintedAction action);

 private:
  // Routes a panel's messages to its handler in the form.
  class PanelRoute : public MessageTarget {
   public:
    using Handler = LRESULT (TForm1::*)(HWND, UINT, WPARAM, LPARAM);
    PanelRoute(TForm1& form, Handler handler) : form_(form), handler_(handler) {}
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
      return (form_.*handler_)(window, message, wParam, lParam);
    }

   private:
    TForm1& form_;
    Handler handler_;
  };

  static constexpr UINT kPaintedActionMessage = WM_APP + 1;

  struct Glyph {
    POINT at{};
    int size = 0;
    UniqueBitmap bitmap;
    COLORREF transparent = RGB(255, 255, 255);
    RECT Bounds() const { return {at.x, at.y, at.x + size, at.y + size}; }
  };

  void ApplyLayout();
  void ApplySystemColours();
  void CreateFields();
  void CreateLabels();
  void LoadGlyphs();
  void FitLabels();
  void ArmTimer1();
  void CenterOnDesktop();
  void FocusField(HWND field);

  LRESULT Panel1Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Panel2Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void PaintForm(HDC dc, const RECT& client);
  void PaintPanel1(HDC dc, const RECT& client);
  void PaintPanel2(HDC dc, const RECT& client);
  void PaintGaugeNow();
  void InvalidateLabel(const PaintedLabel& label);

  void CloseSequence();
  LRESULT HitTest(HWND window, WPARAM wParam, LPARAM lParam);
  LRESULT FieldColor(HDC dc);
  void OnPanel1Command(WPARAM wParam, LPARAM lParam);
  void OnPanel1Scroll(WPARAM wParam, LPARAM lParam);
  void OnSpeedButtonMouse(UINT message, POINT at);
  void OnGlyphMouse(UINT message, POINT at);
  void OnActivate(WPARAM wParam);
  void OnSetFocus();
  void OnSize(WPARAM wParam);
  void PlaceControls();
  void OnSysColorChange();

  // The window at its screen density: form_scaling.cpp.
  void ApplyDensity();
  void SizeEditExt();
  RECT WindowRectAt(const FormDensity& density) const;
  void ResizeToDensity();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  BOOL OnGetDpiScaledSize(UINT dpi, SIZE& size) const;

  // The window menu: window_menu.cpp.
  void TakeWindowMenu();
  bool OnSysCommand(WPARAM command);
  void OnWindowMenuOpening(HMENU menu);
  void OnWindowMenuClosed();
  void SetSubjCaption(const Text& caption);
  void OnFormCommand(WPARAM wParam);
  void OnPostedAction(WPARAM action);
  LRESULT AccessibleObject(HWND window, WPARAM wParam, LPARAM lParam);
  void OnHostDestroyed(HWND window) noexcept;

  void NumberCheck(EditField& field, Spinner& spinner);
  void SpinnerClick(Spinner& spinner, EditField& field);
  void PrefillFromClipboard();

  TApplication& application_;
  FormDensity density_;
  WindowIcons icons_;
  UniqueBrush fieldBrush_;
  PanelRoute panel1Route_{*this, &TForm1::Panel1Message};
  PanelRoute panel2Route_{*this, &TForm1::Panel2Message};

  // Outlives the windows, whose destruction still reaches it; emptied first
  // when the form goes, so no object answers for a window being destroyed.
  std::unique_ptr<FormAccessibility> accessibility_;

  // Declared after the resources they use; the destructor destroys them
  // before any member that their messages reach.
  UniqueWindow form_;
  UniqueWindow panel1_;
  UniqueWindow panel2_;

  RECT bevel1_{};
  PaintedLabel label1_;
  PaintedLabel subj_;
  std::array<PaintedLabel, 6> panelLabels_;  // Label2 to Label7
  SpeedButtonState speedButton1_;
  GaugeLook gauge1Look_;
  GaugeModel gauge1_;
  Glyph image1_;
  Glyph image3_;
  int pressedGlyph_ = 0;  // 1 or 3 while a glyph holds the mouse
  EditField editEnd_, editBegin_, editUrl_, editZero_, editExt_;
  ComboAutoComplete editExtCompletion_;
  FlatComboFrame editExtFrame_;
  Spinner upDown1_, upDown2_;
  SaveDialog saveDialog1_;
  Win32PageFileStore fileStore_;
  std::unique_ptr<PageLines> pageLines_;

  std::int32_t timer1Tag_ = 0;
  TWindowState windowState_ = TWindowState::wsNormal;
  bool shown_ = false;
  bool trackingMouse_ = false;
  HWND focusedControl_ = nullptr;
  HMENU windowMenu_ = nullptr;  // the window's own copy of the system menu
  std::wstring moveText_;       // Move's text while the window menu shows without it
  UINT movePosition_ = 0;
  bool moveTakenOut_ = false;
  int formCloseRuns_ = 0;
  int changeHandlerRuns_ = 0;
};

}  // namespace marbelo::win
