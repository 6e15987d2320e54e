#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "win32/com_ptr.h"
#include "window/access/accessible_window.h"
#include "window/access/field_names.h"
#include "window/layout/control_table.h"

namespace marbelo::win {

class TForm1;

// The main window as a screen reader sees it: what the window and its
// panels paint (the title text, the ticker, the button, the gauge, the labels
// and the glyphs) as elements with their live places and states, the fields
// and spinners named after their labels, and the gauge's value changes. The
// table of controls says what stands where and which label names what.
class FormAccessibility {
 public:
  // Names the fields: the form's controls must exist.
  explicit FormAccessibility(TForm1& form);
  ~FormAccessibility();
  FormAccessibility(const FormAccessibility&) = delete;
  FormAccessibility& operator=(const FormAccessibility&) = delete;

  // WM_GETOBJECT on the window or a panel: the answer with its client object,
  // or nothing for the system's default handling.
  std::optional<LRESULT> ClientObject(HWND host, WPARAM wParam, LPARAM lParam);
  // WM_DESTROY of the window or a panel: its object is cut off from it.
  void HostDestroyed(HWND host) noexcept;
  // After every redraw of the gauge: clients hear of a new whole percentage.
  void GaugeRedrawn(int percent);

 private:
  // The window and its panels, each with an object of its own.
  static constexpr std::size_t kHostCount = 1 + CountOf(ControlKind::Panel);
  static std::size_t HostIndex(Control host) noexcept;

  std::optional<Control> HostOf(HWND window) const;
  // What `host` paints, in the order of its elements: their child ids less one.
  static std::vector<Control> PaintedOn(Control host);
  std::vector<PaintedElement> Describe(Control host) const;
  PaintedElement Element(Control control) const;
  bool Press(Control host, std::size_t index);

  TForm1& form_;
  FieldNames fieldNames_;
  std::array<ComPtr<AccessibleWindow>, kHostCount> objects_;
  std::array<bool, kHostCount> destroyed_{};
  int notifiedPercent_ = 0;
};

}  // namespace marbelo::win
