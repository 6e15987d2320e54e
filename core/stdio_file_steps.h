#pragma once
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace marbelo {

// The standard C library's calls that a page save is made of, one virtual
// call a step, so that a test can make any single step fail as the system
// would. A failing step gives the system's error code.
class StdioFileSteps {
 public:
  virtual ~StdioFileSteps() = default;

  // Opens for writing, creating or emptying the file ("wb"), or an existing
  // file only, without emptying it ("r+b"). Null, and `error` set, on failure.
  virtual std::FILE* Open(const std::filesystem::path& path, bool existingOnly, std::error_code& error);
  // Writes every byte.
  virtual std::error_code Write(std::FILE* file, std::string_view bytes);
  // Flushes what was written to the disk and closes the file, also when a step fails.
  virtual std::error_code FlushAndClose(std::FILE* file);
  // Renames over an existing file in one step.
  virtual std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual std::error_code Remove(const std::filesystem::path& path);

  // The library's own calls.
  static StdioFileSteps& System();
};

}  // namespace marbelo
