#pragma once
#include "file_steps.h"

namespace marbelo {

// The C library's own file calls (POSIX, or their Windows run-time forms),
// with its own messages: the file steps of every system but the Windows
// window's. Its files are descriptors, written unbuffered: a page's chunks
// go to the system as they come, with no second copy.
class StdioFileSteps : public FileSteps {
 public:
  std::error_code Inspect(const NativePath& path, Target& target) override;
  std::error_code CheckReplaceable(const NativePath& path) override;
  std::error_code CreateNew(const NativePath& path, std::unique_ptr<File>& file) override;
  std::error_code OpenInPlace(const NativePath& path, std::unique_ptr<File>& file) override;
  std::error_code Write(File& file, std::string_view bytes) override;
  std::error_code Flush(File& file) override;
  std::error_code Close(File& file) override;
  std::error_code KeepAttributes(const NativePath& from, const NativePath& to) override;
  std::error_code Replace(const NativePath& from, const NativePath& to) override;
  std::error_code Remove(const NativePath& path) override;

  // The library's own calls.
  static StdioFileSteps& System();
};

}  // namespace marbelo
