#pragma once
#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win32/com_ptr.h"
#include "window/access/accessible_window.h"
#include "window/access/field_names.h"
#include "window/access/painted_form.h"

namespace marbelo::win {

// A form as a screen reader sees it: what its windows paint as elements
// with their live places and states, the fields and spinners named after
// their labels, and the changes of a painted element's value.
class FormAccessibility {
 public:
  // For the windows of `form` that paint controls of their own (the form and its panels).
  FormAccessibility(PaintedForm& form, std::span<const HWND> paintingWindows);
  ~FormAccessibility();
  FormAccessibility(const FormAccessibility&) = delete;
  FormAccessibility& operator=(const FormAccessibility&) = delete;

  // Names a windowed control whose label is painted, so the system finds no
  // label window for it: a screen reader gives it the label's caption.
  void NameControl(HWND control, const std::wstring& caption) { fieldNames_.Name(control, caption); }

  // WM_GETOBJECT on a painting window: the answer with its client object,
  // or nothing for the system's default handling.
  std::optional<LRESULT> ClientObject(HWND host, WPARAM wParam, LPARAM lParam);
  // WM_DESTROY of a painting window: its object is cut off from it.
  void HostDestroyed(HWND host) noexcept;
  // Element `index` of `host` shows a new value: clients hear of it.
  static void ValueChanged(HWND host, std::size_t index) {
    ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, host, OBJID_CLIENT, static_cast<LONG>(index + 1));
  }

 private:
  // A painting window, with the object that answers for it once asked.
  struct Host {
    HWND window = nullptr;
    ComPtr<AccessibleWindow> object;
    bool destroyed = false;
  };

  Host* HostOf(HWND window);
  std::vector<PaintedElement> Describe(HWND host) const;

  PaintedForm& form_;
  FieldNames fieldNames_;
  std::vector<Host> hosts_;
};

}  // namespace marbelo::win
