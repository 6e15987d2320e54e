#pragma once
#include "core/page_file.h"

namespace marbelo::win {

// Page files through the system's own file services and error texts.
class Win32PageFileStore : public PageFileStore {
 public:
  std::unique_ptr<PageFileStream> Begin(const std::filesystem::path& path) override;
};

}  // namespace marbelo::win
