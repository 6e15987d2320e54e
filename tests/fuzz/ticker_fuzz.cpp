// The ticker step: from the start state any run of ticks keeps the counter in
// 1..N and shows the first counter characters of the text and "_"; from any
// other state one step follows the rules and a cycle brings it back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/window_models/ticker.h"
#include "fuzz_check.h"

namespace {

using marbelo::Text;
using marbelo::TextView;
using marbelo::TickerState;
using marbelo::fuzz::Escaped;

std::string Show(TextView tickerText, const TickerState& state) {
  return "ticker " + Escaped(tickerText) + ": counter " + std::to_string(state.Counter) + ", shown " +
         Escaped(state.Shown);
}

bool ShowsItsCounter(TextView tickerText, const TickerState& state) {
  const auto n = static_cast<std::int64_t>(tickerText.size());
  return state.Counter >= 1 && state.Counter <= n &&
         state.Shown == Text(tickerText.substr(0, static_cast<std::size_t>(state.Counter))) + "_";
}

// One tick as the rules say it, for a state no tick leaves behind as well.
TickerState RuleStep(const TickerState& from, TextView tickerText) {
  const auto n = static_cast<std::int64_t>(tickerText.size());
  const bool wraps = from.Counter < 0 || from.Counter >= n;
  const std::int32_t counter = wraps ? 1 : from.Counter + 1;
  Text shown = wraps || from.Shown.empty() ? Text() : from.Shown.substr(0, from.Shown.size() - 1);
  shown += tickerText[static_cast<std::size_t>(counter - 1)];
  return {counter, shown + "_"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Text tickerText = in.ConsumeBool() ? Text(marbelo::kTickerText) : in.ConsumeRandomLengthString(80);
  if (tickerText.empty()) {
    bool refused = false;
    try {
      marbelo::TickerStep(in.ConsumeIntegral<std::int32_t>(), "", tickerText);
    } catch (const std::out_of_range&) {
      refused = true;
    }
    MARBELO_FUZZ_CHECK(refused, "an empty ticker text was stepped");
    return 0;
  }
  const auto n = static_cast<std::int64_t>(tickerText.size());

  TickerState state{0, ""};
  const auto ticks = in.ConsumeIntegralInRange<std::int64_t>(0, 3 * n + 40);
  for (std::int64_t tick = 1; tick <= ticks; ++tick) {
    state = marbelo::TickerStep(state.Counter, state.Shown, tickerText);
    MARBELO_FUZZ_CHECK(ShowsItsCounter(tickerText, state),
                       "tick " + std::to_string(tick) + ", " + Show(tickerText, state));
    MARBELO_FUZZ_CHECK(state.Counter == (tick - 1) % n + 1,
                       "tick " + std::to_string(tick) + ", " + Show(tickerText, state));
  }

  // Whatever the label and the counter hold, one tick follows the rules, and
  // within N + 1 ticks the ticker has wrapped and shows its text again.
  TickerState odd{in.ConsumeIntegral<std::int32_t>(), in.ConsumeRandomLengthString(120)};
  if (in.ConsumeBool()) odd.Counter = in.ConsumeIntegralInRange<std::int32_t>(-1, static_cast<std::int32_t>(n) + 1);
  const TickerState stepped = marbelo::TickerStep(odd.Counter, odd.Shown, tickerText);
  const TickerState expected = RuleStep(odd, tickerText);
  MARBELO_FUZZ_CHECK(stepped == expected, "from " + Show(tickerText, odd) + " to " + Show(tickerText, stepped));
  state = stepped;
  for (std::int64_t tick = 2; tick <= n + 1; ++tick)
    state = marbelo::TickerStep(state.Counter, state.Shown, tickerText);
  MARBELO_FUZZ_CHECK(ShowsItsCounter(tickerText, state),
                     "from " + Show(tickerText, odd) + " to " + Show(tickerText, state));
  return 0;
}
