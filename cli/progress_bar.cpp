#include "progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace marbelo::cli {
namespace {

constexpr int kCells = 40;

}  // namespace

ProgressBar::ProgressBar(Draw draw, Now now, Clock::duration delay)
    : draw_(std::move(draw)), now_(std::move(now)), showFrom_(now_() + delay), gauge_([this] { Redraw(); }) {}

ProgressBar::~ProgressBar() {
  try {
    Finish();
  } catch (...) {
    // A terminal that fails now has nothing left to show the bar on.
  }
}

void ProgressBar::Redraw() {
  if (!draw_ || (!shown_ && now_() < showFrom_)) return;
  draw_(BarText(gauge_.Percent()));
  shown_ = true;
}

void ProgressBar::Finish() {
  if (!shown_) return;
  shown_ = false;
  // Blanks over the bar, between two carriage returns.
  std::string wipe(BarText(100).size() + 1, ' ');
  wipe.front() = wipe.back() = '\r';
  draw_(wipe);
}

std::string ProgressBar::BarText(int percent) {
  percent = std::clamp(percent, 0, 100);
  const int filled = percent * kCells / 100;
  char number[8];
  std::snprintf(number, sizeof number, "%4d%%", percent);
  return "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kCells - filled), '.') + "]" + number;
}

}  // namespace marbelo::cli
