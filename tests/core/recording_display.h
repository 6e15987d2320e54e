#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/page/progress_display.h"

namespace marbelo::test {

// A display that only records what the build asks of it.
struct RecordingDisplay : ProgressDisplay {
  void SetProgress(std::int32_t value) override { calls.push_back("progress " + std::to_string(value)); }
  void SetMaxValue(std::int32_t value) override { calls.push_back("max " + std::to_string(value)); }
  std::vector<std::string> calls;
};

}  // namespace marbelo::test
