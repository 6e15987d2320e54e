#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "window/access/accessible_window.h"
#include "win32/com_ptr.h"
#include "window/access/field_names.h"

namespace marbelo::win {

class TForm1;

// The main window as a screen reader sees it: what the window and its two
// panels paint (the title text, the ticker, the button, the gauge, the labels
// and the glyphs) as elements with their live places and states, the fields
// and spinners named after their labels, and the gauge's value changes.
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
  enum Host : std::size_t { kForm, kPanel1, kPanel2, kHostCount };

  std::optional<Host> HostOf(HWND window) const;
  HWND Window(Host host) const;
  std::vector<PaintedElement> Describe(Host host) const;
  bool Press(Host host, std::size_t index);

  TForm1& form_;
  FieldNames fieldNames_;
  std::array<ComPtr<AccessibleWindow>, kHostCount> objects_;
  std::array<bool, kHostCount> destroyed_{};
  int notifiedPercent_ = 0;
};

}  // namespace marbelo::win
