#pragma once
#include "core/file_steps.h"

namespace marbelo::cli {

// File steps that remember the temporary file of the page being written, so
// that an interrupted run takes it away: on SIGINT, SIGTERM and SIGHUP (on
// Windows Ctrl+C, Ctrl+Break and the console closing) the temporary file is
// removed, the old page stays as it was, and the run ends as the
// interruption asks (a shell shows 130, 143 and 129; on Windows the exit
// status is 130 for Ctrl+C and Ctrl+Break and 129 for the console closing).
//
// One for the process: it takes over those signals while it lives. A
// signal the process was started to ignore stays ignored.
class InterruptCleanup final : public FileSteps {
 public:
  explicit InterruptCleanup(FileSteps& steps);
  ~InterruptCleanup() override;
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

  std::error_code Inspect(const NativePath& path, Target& target) override;
  std::error_code CheckReplaceable(const NativePath& path) override;
  // The new file is remembered from the moment it exists.
  std::error_code CreateNew(const NativePath& path, std::unique_ptr<File>& file) override;
  std::error_code OpenInPlace(const NativePath& path, std::unique_ptr<File>& file) override;
  std::error_code Write(File& file, std::string_view bytes) override;
  std::error_code Flush(File& file) override;
  std::error_code Close(File& file) override;
  std::error_code KeepAttributes(const NativePath& from, const NativePath& to) override;
  // Once renamed or removed, it is no longer anything to take away.
  std::error_code Replace(const NativePath& from, const NativePath& to) override;
  std::error_code Remove(const NativePath& path) override;

 private:
  FileSteps& steps_;
};

}  // namespace marbelo::cli
