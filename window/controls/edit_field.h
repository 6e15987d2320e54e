#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace marbelo::win {

// A one-line field (an EDIT, or the edit part of a combo box) whose change
// handler runs once, synchronously, and only when the text really changes:
// the system notifies on every set, even of the same text.
class EditField {
 public:
  using ChangeHandler = std::function<void()>;

  EditField() = default;
  // The handler belongs to this field's window: a copy would run it for a window it does not own.
  EditField(const EditField&) = delete;
  EditField& operator=(const EditField&) = delete;

  void Attach(HWND window) noexcept { window_ = window; }
  HWND Window() const noexcept { return window_; }

  // Binding comes after the stored text, so loading the layout runs no handler.
  void BindChange(ChangeHandler handler) { onChange_ = std::move(handler); }

  std::wstring Text() const;
  void SetText(const std::wstring& text);
  void Clear() { SetText(L""); }
  // The field's own paste of the clipboard's text.
  void PasteFromClipboard();

  // Called for the field's change notification.
  void NotifyChanged();

 private:
  HWND window_ = nullptr;
  std::wstring known_;
  ChangeHandler onChange_;
};

}  // namespace marbelo::win
