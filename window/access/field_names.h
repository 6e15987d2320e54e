#pragma once
#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "window/access/accessible_window.h"
#include "win32/com_ptr.h"

namespace marbelo::win {

// Names windowed controls whose labels are painted, so the system finds no
// label window for them; everything else the system tells about them (role,
// value, state, caret) stays its own. Where the system offers its annotation
// service the name is annotated on the system's object; where it refuses
// (Wine has only a stub of it) the control answers for its client object with
// the system's own object under that name. Both go when the control does.
class FieldNames {
 public:
  FieldNames() = default;
  ~FieldNames();
  FieldNames(const FieldNames&) = delete;
  FieldNames& operator=(const FieldNames&) = delete;

  // Names `control`; a combo box's edit, which holds the focus for it, gets the same name.
  void Name(HWND control, const std::wstring& name);

 private:
  struct Named {
    FieldNames* owner;
    HWND window;
    std::wstring name;
    bool annotated;
    ComPtr<AccessibleWindow> object;
  };

  static LRESULT CALLBACK ControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
  void NameOne(HWND window, const std::wstring& name);
  bool Annotate(HWND window, const std::wstring& name);
  void Forget(Named& named) noexcept;

  ComPtr<IAccPropServices> services_;
  bool servicesAsked_ = false;
  std::vector<std::unique_ptr<Named>> named_;  // stable addresses: each is its control's subclass data
};

}  // namespace marbelo::win
