#pragma once
#include "core/page_file.h"
#include "file_steps.h"

namespace marbelo::win {

// Page files through the system's own file services and error texts.
class Win32PageFileStore : public PageFileStore {
 public:
  explicit Win32PageFileStore(Win32FileSteps& steps = Win32FileSteps::System()) : steps_(steps) {}
  std::unique_ptr<PageFileStream> Begin(const std::filesystem::path& path) override;

 private:
  Win32FileSteps& steps_;
};

}  // namespace marbelo::win
