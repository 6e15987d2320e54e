#include "core/window_models/ticker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace marbelo {

void PrintTo(const TickerState& s, std::ostream* os) { *os << '{' << s.Counter << ", \"" << s.Shown << "\"}"; }

namespace {

// The states after each of `ticks` ticks from the start of the program, as
// the timer steps them: Timer1's Tag and Subj's caption.
std::vector<TickerState> RunTicks(TextView tickerText, int ticks) {
  std::vector<TickerState> states;
  Ticker ticker(tickerText);
  EXPECT_EQ(ticker.Timer1Tag(), 0) << "before the first tick";
  EXPECT_EQ(ticker.SubjCaption(), "") << "before the first tick";
  for (int i = 0; i < ticks; ++i) {
    ticker.Step();
    states.push_back({ticker.Timer1Tag(), ticker.SubjCaption()});
  }
  return states;
}

TEST(TickerStep, TypesOneCharacterATickAndWrapsAfterTheLast) {
  const std::vector<TickerState> expected = {
      {1, "a_"}, {2, "ab_"}, {3, "abc_"}, {1, "a_"}, {2, "ab_"}, {3, "abc_"}, {1, "a_"},
  };
  EXPECT_EQ(RunTicks("abc", 7), expected);
}

TEST(TickerStep, OneCharacterTextNeverChangesItsCaption) {
  for (const TickerState& state : RunTicks("/", 6)) EXPECT_EQ(state, (TickerState{1, "/_"}));
}

TEST(TickerStep, ShowsTheWholeTextForOneTickThenWraps) {
  const std::vector<TickerState> states = RunTicks(kTickerText, 2 * static_cast<int>(kTickerText.size()) + 1);
  const std::int32_t n = static_cast<std::int32_t>(kTickerText.size());
  const TickerState whole{n, std::string(kTickerText) + "_"};
  const TickerState first{1, std::string(1, kTickerText.front()) + "_"};
  EXPECT_EQ(states[n - 1], whole);
  EXPECT_EQ(states[n], first);
  EXPECT_EQ(states[2 * n - 1], whole);
  EXPECT_EQ(states[2 * n], first);
}

TEST(TickerStep, WorksOnTheShownTextAsFound) {
  struct {
    std::int32_t counter;
    std::string shown;
    TickerState expected;
  } const cases[] = {
      {1, "xy", {2, "xb_"}},          // the last character goes, whether or not it is "_"
      {1, "", {2, "b_"}},             // nothing to remove
      {2, "ab", {3, "ac_"}},          // no cursor: a typed character is lost
      {3, "zzzz_", {1, "a_"}},        // a wrap drops whatever was shown
      {10, "ab_", {1, "a_"}},         // a counter past the end wraps too
      {INT32_MAX, "ab_", {1, "a_"}},  // and does not overflow
      {-5, "ab_", {1, "a_"}},         // a counter before the start begins again
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TickerStep(c.counter, c.shown, "abc"), c.expected) << c.counter << " \"" << c.shown << '"';
  }
}

TEST(TickerText, IsAShortPlainAddressEndingInASlash) {
  ASSERT_FALSE(kTickerText.empty());
  EXPECT_EQ(kTickerText.back(), '/');
  EXPECT_EQ(kTickerText.find('&'), TextView::npos);
  EXPECT_LE(kTickerText.size(), 30u);  // room for the label left of the glyph panel
  for (char c : kTickerText) EXPECT_TRUE(c > ' ' && c < '\x7F') << int(c);
}

}  // namespace
}  // namespace marbelo
