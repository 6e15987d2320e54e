#pragma once
#include "core/page_file/page_file.h"
#include "win32_file_steps.h"

namespace marbelo::win {

// Page files through the system's own file calls and error texts.
class Win32PageFileStore : public PageFileStore {
 public:
  explicit Win32PageFileStore(FileSteps& steps = Win32FileSteps::System()) : PageFileStore(steps) {}
};

}  // namespace marbelo::win
