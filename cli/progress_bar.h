#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/window_models/gauge_model.h"
#include "core/page/progress_display.h"

namespace marbelo::cli {

// The gauge of the window's page command, drawn as a text bar on a terminal:
// the same rules and range error, but nothing is drawn until the build has
// run for `delay`, so a quick build leaves the terminal untouched.
class ProgressBar : public ProgressDisplay {
 public:
  using Clock = std::chrono::steady_clock;
  using Draw = std::function<void(std::string_view)>;
  using Now = std::function<Clock::time_point()>;

  static constexpr std::chrono::milliseconds kDelay{300};

  // An empty `draw` (standard error is no terminal) draws nothing ever.
  explicit ProgressBar(Draw draw, Now now = &Clock::now, Clock::duration delay = kDelay);
  ~ProgressBar() override;
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void SetProgress(std::int32_t value) override { gauge_.SetProgress(value); }
  void SetProgressThrough(std::int32_t from, std::int32_t to) override { gauge_.SetProgressThrough(from, to); }
  void SetMaxValue(std::int32_t value) override { gauge_.SetMaxValue(value); }

  // Wipes the bar from its line, if one was drawn, before anything else is
  // written there.
  void Finish();

  // The bar's text for a percentage: "\r[#####.....]  50%".
  static std::string BarText(int percent);

 private:
  void Redraw();

  Draw draw_;
  Now now_;
  Clock::time_point showFrom_;
  bool shown_ = false;
  GaugeModel gauge_;
};

}  // namespace marbelo::cli
