/*
 * Drives ProgressBar with a fake Terminal that records each string given to its Draw callback and
 * serves a settable time point as its clock, so time moves only when a test adds to now. The tests
 * check that nothing is drawn before the delay or without a callback, that redraws follow
 * percentage changes, and that a bar is wiped once.
 */
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marbelo::test {
namespace {

using cli::ProgressBar;
using namespace std::chrono_literals;

struct Terminal {
  ProgressBar::Clock::time_point now{};
  std::vector<std::string> drawn;

  ProgressBar::Draw Draw() {
    return [this](std::string_view text) { drawn.emplace_back(text); };
  }
  ProgressBar::Now Clock() {
    return [this] { return now; };
  }
};

TEST(ProgressBar, QuickBuildOrNoTerminalDrawsNothing) {
  Terminal terminal;
  {
    ProgressBar quick(terminal.Draw(), terminal.Clock(), 300ms);
    quick.SetMaxValue(100);
    // One millisecond short of the 300ms delay, so the run ends before any bar may show.
    terminal.now += 299ms;
    for (int n = 0; n <= 100; ++n) quick.SetProgress(n);
    quick.Finish();
  }
  {
    // An empty Draw callback stands for no terminal: an hour past the delay, it still draws
    // nothing.
    ProgressBar noTerminal({}, terminal.Clock(), 300ms);
    noTerminal.SetMaxValue(100);
    terminal.now += 1h;
    for (int n = 0; n <= 100; ++n) noTerminal.SetProgress(n);
  }
  EXPECT_EQ(terminal.drawn, std::vector<std::string>{});
}

TEST(ProgressBar, LongBuildShowsTheGaugesPercentageThenWipesIt) {
  Terminal terminal;
  ProgressBar bar(terminal.Draw(), terminal.Clock(), 300ms);
  bar.SetMaxValue(200);
  bar.SetProgress(50);
  // The delay has now passed, yet the first bar comes only at the next percentage change.
  terminal.now += 300ms;
  bar.SetProgress(51);   // still 25 %: the gauge asks for no redraw
  bar.SetProgress(100);  // 50 %
  bar.SetProgress(150);  // 75 %
  bar.SetProgress(200);  // 100 %
  bar.Finish();
  // The repeated Finish draws nothing: the size check counts one wipe.
  bar.Finish();

  ASSERT_EQ(terminal.drawn.size(), 4u);
  const char* percents[] = {" 50%", " 75%", "100%"};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& line = terminal.drawn[i];
    EXPECT_EQ(line.front(), '\r');
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 4), percents[i]);
    EXPECT_EQ(line.size(), terminal.drawn[0].size());  // each bar covers the one before
  }
  const std::string& wipe = terminal.drawn[3];
  // Blanks over the whole bar, the cursor back at the line's start.
  EXPECT_EQ(wipe.size(), terminal.drawn[0].size() + 1);
  EXPECT_EQ(wipe.front(), '\r');
  EXPECT_EQ(wipe.find_first_not_of(' ', 1), wipe.size() - 1);
  EXPECT_EQ(wipe.back(), '\r');
}

// A build that fails after the bar appeared leaves no bar behind.
TEST(ProgressBar, EndingWithoutFinishWipesTheBar) {
  Terminal terminal;
  {
    // With no delay, setting the maximum alone draws a bar; the destructor then wipes it.
    ProgressBar bar(terminal.Draw(), terminal.Clock(), 0ms);
    bar.SetMaxValue(10);
  }
  ASSERT_EQ(terminal.drawn.size(), 2u);
  EXPECT_EQ(terminal.drawn[1].find_first_not_of(" \r"), std::string::npos);
}

}  // namespace
}  // namespace marbelo::test
