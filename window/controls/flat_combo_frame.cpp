/*
 * Subclasses a combo box so that, after the box's own handling of a paint, enable or focus
 * message, its frame is drawn over it. The outer ring takes the window-frame colour; the next ring
 * and a ring just outside the edit part take the face colour. The object's address is the subclass
 * reference data, so the object has to stay alive while the subclass is installed. Its destructor
 * removes the subclass.
 */
#include "window/controls/flat_combo_frame.h"

#include <commctrl.h>

#include "win32/handles.h"

namespace marbelo::win {
namespace {

constexpr UINT_PTR kSubclassId = 1;

void FrameRing(HDC dc, const RECT& outer, COLORREF color) {
  UniqueBrush brush(::CreateSolidBrush(color));
  ::FrameRect(dc, &outer, brush.get());
}

}  // namespace

FlatComboFrame::~FlatComboFrame() {
  if (combo_) ::RemoveWindowSubclass(combo_, Proc, kSubclassId);
}

void FlatComboFrame::Attach(HWND combo, COLORREF face) {
  face_ = face;
  // The handle is kept only when subclassing succeeds, so the destructor removes nothing that was
  // never installed.
  if (::SetWindowSubclass(combo, Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) combo_ = combo;
  ::InvalidateRect(combo, nullptr, TRUE);
}

LRESULT CALLBACK FlatComboFrame::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self) {
  auto* frame = reinterpret_cast<FlatComboFrame*>(self);
  if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(window, Proc, kSubclassId);
    // Clearing the handle keeps the destructor from removing a subclass from a window that is
    // gone.
    frame->combo_ = nullptr;
    return ::DefSubclassProc(window, message, wParam, lParam);
  }
  // The default handling runs first, so the box's own painting is finished before the frame is
  // drawn over it.
  const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  if (message == WM_PAINT || message == WM_ENABLE || message == WM_SETFOCUS || message == WM_KILLFOCUS) {
    frame->PaintFrame();
  }
  return result;
}

void FlatComboFrame::PaintFrame() const {
  RECT bounds;
  ::GetClientRect(combo_, &bounds);
  WindowDc dc(combo_);
  if (!dc.get()) return;
  // The one-line fields' border is drawn in the window-frame colour; inside
  // it, up to the edit part, only the face shows, as in a field.
  FrameRing(dc.get(), bounds, ::GetSysColor(COLOR_WINDOWFRAME));
  ::InflateRect(&bounds, -1, -1);
  FrameRing(dc.get(), bounds, face_);
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  if (::GetComboBoxInfo(combo_, &parts)) {
    RECT aroundEdit = parts.rcItem;
    ::InflateRect(&aroundEdit, 1, 1);
    FrameRing(dc.get(), aroundEdit, face_);
  }
}

}  // namespace marbelo::win
