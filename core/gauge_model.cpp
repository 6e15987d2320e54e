/*
 * Keeps a gauge's value between kMinValue and max_, and asks for a redraw only when the whole
 * percent shown changes or the maximum moves. Redraw counts each request in redraws_ and calls the
 * redraw_ callback when one is set.
 */
#include "gauge_model.h"

#include <limits>
#include <string>

#include "errors.h"

namespace marbelo {

void GaugeModel::SetProgress(std::int32_t value) {
  if (value < kMinValue) value = kMinValue;
  if (value > max_) value = max_;
  if (value == progress_) return;
  // The percent before the change is kept so that small steps that leave the shown percent alone
  // cost no redraw; with a span of 1000, only every tenth step of 1 redraws.
  const int before = Percent();
  progress_ = value;
  if (Percent() != before) Redraw();
}

void GaugeModel::SetMaxValue(std::int32_t value) {
  if (value == max_) return;
  if (value < kMinValue) {
    // Thrown before anything is assigned, so max_ and progress_ keep their earlier values.
    throw ERangeError("Value must be between " + std::to_string(kMinValue + 1) + " and " +
                      std::to_string(std::numeric_limits<std::int32_t>::max()));
  }
  max_ = value;
  if (progress_ > max_) progress_ = max_;
  Redraw();
}

int GaugeModel::Percent() const noexcept {
  // An empty span would divide by zero; it reads as 0 per cent.
  if (max_ == kMinValue) return 0;
  // Worked in double so that the progress times 100 cannot overflow 32 bits; the cast then
  // truncates toward zero.
  const double share = (static_cast<double>(progress_) - kMinValue) * 100.0 / (static_cast<double>(max_) - kMinValue);
  return static_cast<int>(share);
}

void GaugeModel::Redraw() {
  ++redraws_;
  if (redraw_) redraw_();
}

}  // namespace marbelo
