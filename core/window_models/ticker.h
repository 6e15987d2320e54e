#pragma once
#include <cstdint>

#include "core/text.h"

namespace marbelo {

// The address the ticker types out. It ends in "/", holds no "&" (a label
// would take it for an accelerator marker) and is short enough that the
// label, growing right from x = 176, stays clear of the glyph panel at 432.
inline constexpr TextView kTickerText = "http://www.marbelo.ru/";

// The ticker between two ticks: the 1-based position of the character typed
// last (0 before the first tick) and the text shown, "_" cursor included.
struct TickerState {
  std::int32_t Counter;
  Text Shown;

  friend bool operator==(const TickerState&, const TickerState&) = default;
};

// One tick: the counter moves on, wrapping to 1 (with the shown text emptied)
// once it would pass the length of tickerText; then the shown text loses its
// last character, whatever it is, and gains the counter's character of
// tickerText and "_". The shown text is taken as found, so whatever the label
// holds is worked on. A counter below 0, which a tick never leaves behind,
// also starts the cycle again. tickerText must not be empty
// (std::out_of_range).
TickerState TickerStep(std::int32_t counter, TextView shown, TextView tickerText);

// The ticker where the window keeps it: the counter is Timer1's Tag, the text
// shown so far Subj's caption. Each tick of Timer1 steps both; nothing else
// changes them.
class Ticker {
 public:
  explicit Ticker(TextView tickerText = kTickerText) noexcept : tickerText_(tickerText) {}

  std::int32_t Timer1Tag() const noexcept { return state_.Counter; }
  const Text& SubjCaption() const noexcept { return state_.Shown; }

  // One tick: TickerStep on what the two hold.
  void Step() { state_ = TickerStep(state_.Counter, state_.Shown, tickerText_); }

 private:
  TextView tickerText_;
  TickerState state_{0, {}};
};

}  // namespace marbelo
