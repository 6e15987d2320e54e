#include "core/window_models/ticker.h"

#include <utility>

namespace marbelo {

TickerState TickerStep(std::int32_t counter, TextView shown, TextView tickerText) {
  // Wider arithmetic: a counter at the top of its range must wrap, not overflow.
  std::int64_t next = std::int64_t{counter} + 1;
  Text working(shown);
  if (next > static_cast<std::int64_t>(tickerText.size()) || next < 1) {
    next = 1;
    working.clear();
  }
  if (!working.empty()) working.pop_back();
  working += tickerText.at(static_cast<std::size_t>(next - 1));
  working += '_';
  return {static_cast<std::int32_t>(next), std::move(working)};
}

}  // namespace marbelo
