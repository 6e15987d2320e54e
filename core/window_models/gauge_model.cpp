#include "core/window_models/gauge_model.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/errors.h"

namespace marbelo {

void GaugeModel::SetProgress(std::int32_t value) {
  if (value < kMinValue) value = kMinValue;
  if (value > max_) value = max_;
  if (value == progress_) return;
  progress_ = value;
  if (value >= bandLow_ && value <= bandHigh_) return;  // the same percentage: nothing to redraw
  UpdatePercent();
  Redraw();
}

void GaugeModel::SetProgressThrough(std::int32_t from, std::int32_t to) {
  for (std::int64_t value = from; value <= to;) {
    SetProgress(static_cast<std::int32_t>(value));
    if (value < kMinValue) {
      value = kMinValue;  // every value below the least shows the least
    } else if (value >= max_) {
      break;  // every value from here on shows the greatest
    } else {
      // The values of the same percentage redraw nothing: on to the last of them, then past it.
      value = std::max<std::int64_t>(value + 1, std::min<std::int64_t>(to, bandHigh_));
    }
  }
}

void GaugeModel::SetMaxValue(std::int32_t value) {
  if (value == max_) return;
  if (value < kMinValue) {
    throw ERangeError("Value must be between " + std::to_string(kMinValue + 1) + " and " +
                      std::to_string(std::numeric_limits<std::int32_t>::max()));
  }
  max_ = value;
  if (progress_ > max_) progress_ = max_;
  UpdatePercent();
  Redraw();
}

int GaugeModel::PercentOf(std::int32_t progress) const noexcept {
  if (max_ == kMinValue) return 0;
  const double share = (static_cast<double>(progress) - kMinValue) * 100.0 / (static_cast<double>(max_) - kMinValue);
  return static_cast<int>(share);
}

void GaugeModel::UpdatePercent() {
  percent_ = PercentOf(progress_);
  if (max_ == kMinValue) {
    bandLow_ = bandHigh_ = kMinValue;
    return;
  }
  // The percentage grows with the progress, so the values that share it form
  // one run. Its ends are first estimated in whole numbers, then settled with
  // the floating-point rule itself, so that the band never disagrees with it.
  const std::int64_t range = static_cast<std::int64_t>(max_) - kMinValue;
  std::int64_t low = kMinValue + percent_ * range / 100;
  std::int64_t high = kMinValue + ((percent_ + 1) * range - 1) / 100;
  const auto percentAt = [this](std::int64_t v) { return PercentOf(static_cast<std::int32_t>(v)); };
  low = std::clamp<std::int64_t>(low, kMinValue, progress_);
  while (low < progress_ && percentAt(low) < percent_) ++low;
  while (low > kMinValue && percentAt(low - 1) == percent_) --low;
  high = std::clamp<std::int64_t>(high, progress_, max_);
  while (high > progress_ && percentAt(high) > percent_) --high;
  while (high < max_ && percentAt(high + 1) == percent_) ++high;
  bandLow_ = static_cast<std::int32_t>(low);
  bandHigh_ = static_cast<std::int32_t>(high);
}

void GaugeModel::Redraw() {
  ++redraws_;
  if (redraw_) redraw_();
}

}  // namespace marbelo
