#pragma once
#include <cstdint>

namespace marbelo {

// What the page build drives while it runs: the window's gauge, or any
// stand-in with the same rules.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void SetProgress(std::int32_t value) = 0;
  // Throws ERangeError when the value is below the minimum.
  virtual void SetMaxValue(std::int32_t value) = 0;
};

}  // namespace marbelo
