#pragma once
#include <cstdint>

namespace marbelo {

// What the page build drives while it runs: the window's gauge, or any
// stand-in with the same rules.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetProgress(std::int32_t value) = 0;
  // The same as SetProgress for each value from `from` up to `to`, one after
  // the other; a display may take the run at once.
  virtual void SetProgressThrough(std::int32_t from, std::int32_t to) {
    for (std::int64_t value = from; value <= to; ++value) SetProgress(static_cast<std::int32_t>(value));
  }
  // Throws ERangeError when the value is below the minimum.
  virtual void SetMaxValue(std::int32_t value) = 0;
};

}  // namespace marbelo
