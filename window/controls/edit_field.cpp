#include "window/controls/edit_field.h"

namespace marbelo::win {

std::wstring EditField::Text() const {
  const int length = ::GetWindowTextLengthW(window_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

void EditField::SetText(const std::wstring& text) {
  // The notification this sends runs NotifyChanged, and so the handler, inside the call.
  ::SetWindowTextW(window_, text.c_str());
}

void EditField::PasteFromClipboard() { ::SendMessageW(window_, WM_PASTE, 0, 0); }

void EditField::NotifyChanged() {
  std::wstring now = Text();
  if (now == known_) return;
  known_ = std::move(now);
  if (onChange_) onChange_();
}

}  // namespace marbelo::win
