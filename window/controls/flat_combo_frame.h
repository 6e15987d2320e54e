#pragma once
#include <windows.h>

namespace marbelo::win {

// Gives a combo box the flat one-pixel frame of the one-line fields beside it
// in place of its own 3-D edge: after every paint of the box, its outer pixel
// ring takes the fields' frame colour and the next ring its face.
class FlatComboFrame {
 public:
  FlatComboFrame() = default;
  ~FlatComboFrame();
  FlatComboFrame(const FlatComboFrame&) = delete;
  FlatComboFrame& operator=(const FlatComboFrame&) = delete;

  void Attach(HWND combo, COLORREF face);

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  void PaintFrame() const;

  HWND combo_ = nullptr;
  COLORREF face_ = 0;
};

}  // namespace marbelo::win
