#pragma once
#include "core/page_file.h"

namespace marbelo::win {

// Page files through the system's own file services and error texts.
class Win32PageFileStore : public PageFileStore {
 public:
  void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) override;
};

}  // namespace marbelo::win
