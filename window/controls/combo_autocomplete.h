#pragma once
#include <windows.h>

#include <cstddef>

namespace marbelo::win {

// Completes what the user types into an editable combo box with the first
// list item that begins with it, the completed part selected, so typing
// on replaces it. Deleting never completes.
class ComboAutoComplete {
 public:
  ComboAutoComplete() = default;
  // Keeps what the box's last change left: a copy would complete against another's state.
  ComboAutoComplete(const ComboAutoComplete&) = delete;
  ComboAutoComplete& operator=(const ComboAutoComplete&) = delete;

  void Attach(HWND combo) noexcept { combo_ = combo; }
  // For the box's edit-change notification.
  void OnEditChange();

 private:
  HWND combo_ = nullptr;
  std::size_t previousLength_ = 0;
};

}  // namespace marbelo::win
