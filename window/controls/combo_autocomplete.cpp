/*
 * Completes an editable combo box's text as it grows. Each edit change reads the text and compares
 * its length with the length remembered from the last change. When the text has grown and the
 * caret ends the text, the first list item starting with the text supplies the rest, which is
 * written after the typed part and left selected.
 */
#include "window/controls/combo_autocomplete.h"

#include <string>

namespace marbelo::win {
namespace {

std::wstring TextOf(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

}  // namespace

void ComboAutoComplete::OnEditChange() {
  const std::wstring typed = TextOf(combo_);
  const std::size_t previous = previousLength_;
  // This is stored before any early return, so a deletion also lowers the length the next change
  // is compared with.
  previousLength_ = typed.size();
  DWORD start = 0, end = 0;
  ::SendMessageW(combo_, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Only a character added at the end of the text is completed.
  if (typed.empty() || typed.size() <= previous || end != typed.size()) return;
  const LRESULT found =
      ::SendMessageW(combo_, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(typed.c_str()));
  if (found == CB_ERR) return;
  const LRESULT length = ::SendMessageW(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(found), 0);
  std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(combo_, CB_GETLBTEXT, static_cast<WPARAM>(found), reinterpret_cast<LPARAM>(item.data()));
  item.resize(static_cast<std::size_t>(length));
  // Keep what the user typed, case included, and offer the rest of the item.
  const std::wstring completed = typed + item.substr(typed.size());
  ::SetWindowTextW(combo_, completed.c_str());
  // The typed length, not the completed one, becomes the baseline. With "ab" completed to
  // "abcdef", typing "c" over the selection gives "abc", 3 > 2, and it completes again.
  previousLength_ = typed.size();
  ::SendMessageW(combo_, CB_SETEDITSEL, 0, MAKELPARAM(typed.size(), -1));
}

}  // namespace marbelo::win
