#include "tests/support/page_request_of.h"
#include "core/window_models/gauge_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "core/errors.h"
#include "core/page/link_page.h"
#include "core/page/page_lines.h"

namespace marbelo {
namespace {

// A gauge whose redraws are recorded as the percentage each one shows.
struct WatchedGauge {
  WatchedGauge() : gauge([this] { shown.push_back(gauge.Percent()); }) {}
  GaugeModel gauge;
  std::vector<int> shown;
};

TEST(GaugeModel, StartsEmptyOutOfAHundred) {
  GaugeModel gauge;
  EXPECT_EQ(gauge.MinValue(), 0);
  EXPECT_EQ(gauge.MaxValue(), 100);
  EXPECT_EQ(gauge.Progress(), 0);
  EXPECT_EQ(gauge.Percent(), 0);
}

TEST(GaugeModel, ProgressIsClampedAndRedrawnOnlyWhenThePercentageChanges) {
  WatchedGauge w;
  w.gauge.SetMaxValue(300);
  w.shown.clear();
  w.gauge.SetProgress(2);  // 0.66 %: stored, nothing new to show
  EXPECT_EQ(w.gauge.Progress(), 2);
  EXPECT_TRUE(w.shown.empty());
  w.gauge.SetProgress(3);
  w.gauge.SetProgress(3);
  w.gauge.SetProgress(5);
  EXPECT_EQ(w.shown, std::vector<int>{1});
  w.gauge.SetProgress(1000);
  EXPECT_EQ(w.gauge.Progress(), 300);
  w.gauge.SetProgress(-4);
  EXPECT_EQ(w.gauge.Progress(), 0);
  w.gauge.SetProgress(-9);  // clamped to the same 0: nothing happens
  EXPECT_EQ(w.shown, (std::vector<int>{1, 100, 0}));
}

TEST(GaugeModel, MaxValueRules) {
  WatchedGauge w;
  w.gauge.SetProgress(80);
  w.shown.clear();

  w.gauge.SetMaxValue(100);  // the same value: no redraw
  EXPECT_TRUE(w.shown.empty());

  try {
    w.gauge.SetMaxValue(-1);
    FAIL() << "accepted";
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Value must be between 1 and 2147483647");
  }
  EXPECT_EQ(w.gauge.MaxValue(), 100);
  EXPECT_EQ(w.gauge.Progress(), 80);
  EXPECT_TRUE(w.shown.empty());
  EXPECT_THROW(w.gauge.SetMaxValue(INT32_MIN), ERangeError);

  w.gauge.SetMaxValue(160);  // progress kept: 50 %
  w.gauge.SetMaxValue(40);   // progress lowered to the new maximum
  EXPECT_EQ(w.gauge.Progress(), 40);
  w.gauge.SetMaxValue(0);  // accepted although the message names 1
  EXPECT_EQ(w.gauge.MaxValue(), 0);
  EXPECT_EQ(w.gauge.Progress(), 0);
  EXPECT_EQ(w.shown, (std::vector<int>{50, 100, 0}));
}

TEST(GaugeModel, PercentageIsCutTowardsZero) {
  struct Case {
    std::int32_t max, progress;
    int percent;
  };
  for (const Case& c : {Case{3, 1, 33}, Case{3, 2, 66}, Case{200, 199, 99}, Case{7, 7, 100}, Case{1000, 9, 0},
                        Case{INT32_MAX, INT32_MAX - 1, 99}, Case{INT32_MAX, INT32_MAX, 100},
                        Case{INT32_MAX, 21474837, 1}, Case{INT32_MAX, 21474836, 0}, Case{0, 0, 0}}) {
    GaugeModel gauge;
    gauge.SetMaxValue(c.max);
    gauge.SetProgress(c.progress);
    EXPECT_EQ(gauge.Percent(), c.percent) << c.progress << " of " << c.max;
  }
}

// Values met in any order, up, down and by jumps, across every boundary
// between two percentages: the percentage is the exact quotient cut down,
// and a redraw comes exactly when it changes.
TEST(GaugeModel, PercentageFollowsProgressInAnyOrder) {
  for (std::int32_t max : {1, 3, 7, 99, 100, 101, 1000, 123457, INT32_MAX - 1, INT32_MAX}) {
    std::vector<std::int32_t> values;
    for (std::int64_t k = 0; k <= 100; ++k) {
      const std::int64_t edge = (k * max + 99) / 100;  // the first value of percentage k
      for (std::int64_t v = edge - 2; v <= edge + 1; ++v) {
        if (v >= 0 && v <= max) values.push_back(static_cast<std::int32_t>(v));
      }
    }
    std::vector<std::int32_t> order = values;
    order.insert(order.end(), values.rbegin(), values.rend());
    for (std::size_t i = 0; i < values.size(); i += 7) order.push_back(values[(i * 37) % values.size()]);

    WatchedGauge w;
    w.gauge.SetMaxValue(max);
    for (std::int32_t v : order) {
      const int before = w.gauge.Percent();
      const std::size_t redraws = w.shown.size();
      w.gauge.SetProgress(v);
      const int expected = static_cast<int>(static_cast<std::int64_t>(v) * 100 / max);
      ASSERT_EQ(w.gauge.Percent(), expected) << v << " of " << max;
      ASSERT_EQ(w.shown.size(), redraws + (expected != before ? 1 : 0)) << v << " of " << max;
    }
  }
}

// What the gauge shows during a build: the percentage at each redraw.
std::vector<int> Build(WatchedGauge& w, const char* first, const char* last) {
  PageLines lines;
  w.shown.clear();
  BuildLinkPage(lines, test::RequestOf("f/", first, last, "", ".x"), w.gauge);
  return w.shown;
}

std::vector<int> Percentages(int from, int to) {
  std::vector<int> values(static_cast<std::size_t>(to - from + 1));
  std::iota(values.begin(), values.end(), from);
  return values;
}

// A run of values taken at once shows what the values one by one show:
// the same redraws, the same percentages, the same progress at its end.
TEST(GaugeModel, ARunOfValuesAtOnceRedrawsAsTheValuesOneByOne) {
  std::mt19937 random(20261217);  // fixed: the same runs every time
  const std::int32_t maxima[] = {0, 1, 7, 99, 100, 101, 999, 12345, INT32_MAX};
  for (const std::int32_t max : maxima) {
    WatchedGauge one, run;
    one.gauge.SetMaxValue(max);
    run.gauge.SetMaxValue(max);
    one.shown.clear(), run.shown.clear();
    std::int64_t at = -20;
    for (int step = 0; step < 200 && at <= max; ++step) {
      const std::int64_t length = std::uniform_int_distribution<std::int64_t>(0, 3000)(random);
      const std::int64_t to = std::min<std::int64_t>(at + length, INT32_MAX);
      for (std::int64_t v = at; v <= to; ++v) one.gauge.SetProgress(static_cast<std::int32_t>(v));
      run.gauge.SetProgressThrough(static_cast<std::int32_t>(at), static_cast<std::int32_t>(to));
      ASSERT_EQ(run.gauge.Progress(), one.gauge.Progress()) << "max " << max << " run " << at << ".." << to;
      ASSERT_EQ(run.shown, one.shown) << "max " << max << " run " << at << ".." << to;
      if (to == INT32_MAX) break;
      // On, past a stretch that both set at once.
      at = to + 1 + std::uniform_int_distribution<std::int64_t>(0, max / 100)(random);
    }
  }
}

TEST(GaugeDuringBuild, ShowsTheNumberOutOfTheLastNotTheShareDone) {
  WatchedGauge w;
  EXPECT_EQ(Build(w, "50", "100"), Percentages(50, 100));
  EXPECT_EQ(w.gauge.Progress(), 100);
}

TEST(GaugeDuringBuild, ClampsTheFirstNumberToThePreviousMaximum) {
  WatchedGauge w;
  Build(w, "1", "10");
  ASSERT_EQ(w.gauge.MaxValue(), 10);
  std::vector<int> expected{10};  // Progress 10 of the new 100, until the link for 50
  for (int p : Percentages(50, 100)) expected.push_back(p);
  EXPECT_EQ(Build(w, "50", "100"), expected);
}

TEST(GaugeDuringBuild, NegativeNumbersShowNothingUntilTheFirstPositive) {
  WatchedGauge w;
  EXPECT_EQ(Build(w, "-2", "1"), (std::vector<int>{0, 100}));
}

TEST(GaugeDuringBuild, ZeroToZeroEndsAtZeroPercent) {
  WatchedGauge w;
  EXPECT_EQ(Build(w, "0", "0"), std::vector<int>{0});
  EXPECT_EQ(w.gauge.MaxValue(), 0);
  EXPECT_EQ(w.gauge.Percent(), 0);
}

TEST(GaugeDuringBuild, TheLargestNumberEndsTheBuildAtAHundredPercent) {
  WatchedGauge w;
  // Clamped to 100 of 100, then 100 of 2147483647, then the two links.
  EXPECT_EQ(Build(w, "2147483646", "2147483647"), (std::vector<int>{100, 0, 99, 100}));
  EXPECT_EQ(w.gauge.Progress(), 2147483647);
}

TEST(GaugeDuringBuild, AMillionLinksRedrawOnlyAsThePercentageMoves) {
  WatchedGauge w;
  // 1 of 100 first, then 0 of a million when the maximum widens, then each whole percent once.
  std::vector<int> expected{1};
  for (int p : Percentages(0, 100)) expected.push_back(p);
  EXPECT_EQ(Build(w, "1", "1000000"), expected);
}

}  // namespace
}  // namespace marbelo
