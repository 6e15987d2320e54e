#pragma once
#include <cstdint>
#include <functional>

#include "core/page/progress_display.h"

namespace marbelo {

// The progress gauge's values and rules, without any drawing: the window's
// gauge paints from it, and a redraw is asked for only when what it shows
// changes.
class GaugeModel : public ProgressDisplay {
 public:
  using RedrawRequest = std::function<void()>;

  explicit GaugeModel(RedrawRequest redraw = {}) : redraw_(std::move(redraw)) { UpdatePercent(); }

  void SetProgress(std::int32_t value) override;
  // A run of values, as SetProgress one after the other would set them,
  // with the same redraws: a build's lines go out ten at a time.
  void SetProgressThrough(std::int32_t from, std::int32_t to) override;
  void SetMaxValue(std::int32_t value) override;

  std::int32_t MinValue() const noexcept { return kMinValue; }
  std::int32_t MaxValue() const noexcept { return max_; }
  std::int32_t Progress() const noexcept { return progress_; }
  // Whole-number percentage, cut towards zero; 0 for an empty range.
  int Percent() const noexcept { return percent_; }
  long long RedrawCount() const noexcept { return redraws_; }

 private:
  int PercentOf(std::int32_t progress) const noexcept;
  void UpdatePercent();
  void Redraw();

  static constexpr std::int32_t kMinValue = 0;
  std::int32_t max_ = 100;
  std::int32_t progress_ = 0;
  // The percentage shown and the progress values that show the same one:
  // a build sets Progress after every link, and most settings then cost two
  // comparisons.
  int percent_ = 0;
  std::int32_t bandLow_ = 0, bandHigh_ = 0;
  long long redraws_ = 0;
  RedrawRequest redraw_;
};

}  // namespace marbelo
