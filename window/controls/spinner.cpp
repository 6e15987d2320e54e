/*
 * Wraps an up-down control and keeps its last known position, so user steps can be told from
 * positions set in code. SetPosition and Position update the memory, and NotifyScrolled reports a
 * direction only for a different position.
 */
#include "window/controls/spinner.h"

#include <commctrl.h>

namespace marbelo::win {

void Spinner::Attach(HWND window) {
  window_ = window;
  ::SendMessageW(window_, UDM_SETRANGE32, 0, 100);
  UDACCEL step{0, 1};  // holding an arrow down repeats steps of 1, never faster
  ::SendMessageW(window_, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
  ::SendMessageW(window_, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(remembered_), 0));
}

void Spinner::SetPosition(std::int16_t position) {
  if (position == remembered_) return;
  remembered_ = position;
  // Before Attach, only the remembered position changes.
  if (window_) ::SendMessageW(window_, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
}

std::int16_t Spinner::Position() {
  if (!window_) return remembered_;
  const LRESULT answer = ::SendMessageW(window_, UDM_GETPOS, 0, 0);
  remembered_ = static_cast<std::int16_t>(LOWORD(answer));
  return remembered_;
}

void Spinner::NotifyScrolled(std::int16_t reported) {
  if (reported == remembered_) return;
  // Remembered 5 and reported 6 gives Next; reported 4 gives Previous.
  const Direction direction = reported > remembered_ ? Direction::Next : Direction::Previous;
  if (onClick_) onClick_(direction);
  // The memory changes after the handler, so the handler still sees the old position through
  // Remembered.
  remembered_ = reported;
}

}  // namespace marbelo::win
