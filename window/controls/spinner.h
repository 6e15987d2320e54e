#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

namespace marbelo::win {

// An up-down control that remembers the position last set or read, so that
// a click is reported only when the user's step gives a different position.
// Setting from code never reports a click.
class Spinner {
 public:
  enum class Direction { Next, Previous };
  using ClickHandler = std::function<void(Direction)>;

  Spinner() = default;
  // Owns its control's click handler and remembered position: never copied.
  Spinner(const Spinner&) = delete;
  Spinner& operator=(const Spinner&) = delete;

  // Takes the up-down control `window` and gives it the range 0..100 and one step of 1.
  void Attach(HWND window);
  HWND Window() const noexcept { return window_; }
  void BindClick(ClickHandler handler) { onClick_ = std::move(handler); }

  void SetPosition(std::int16_t position);
  std::int16_t Position();
  // The position last set or read, without asking the control (which may have
  // clamped it to 0..100).
  std::int16_t Remembered() const noexcept { return remembered_; }

  // The control's scroll notification: its new position after a user step.
  void NotifyScrolled(std::int16_t reported);

 private:
  HWND window_ = nullptr;
  std::int16_t remembered_ = 0;
  ClickHandler onClick_;
};

}  // namespace marbelo::win
