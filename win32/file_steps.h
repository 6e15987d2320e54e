#pragma once
#include <windows.h>

#include <filesystem>
#include <string_view>

#include "handles.h"

namespace marbelo::win {

// The system calls that a page save is made of, one virtual call a step, so
// that a test can make any single step fail as the system would: each answers
// as the call it stands for, with the error code in GetLastError on failure.
class Win32FileSteps {
 public:
  virtual ~Win32FileSteps() = default;

  // CreateFile for reading and writing, shared with no one.
  virtual UniqueFile Open(const std::filesystem::path& path, DWORD disposition);
  // Writes every byte.
  virtual bool Write(const UniqueFile& file, std::string_view bytes);
  // Flushes a disk file's buffers and closes the handle, also when the flush fails.
  virtual bool FlushAndClose(UniqueFile& file);
  // ReplaceFile, keeping the replaced file under the backup name until the caller deletes it.
  virtual bool Replace(const std::filesystem::path& target, const std::filesystem::path& replacement,
                       const std::filesystem::path& backup);
  // MoveFileEx over an existing file, through to the disk.
  virtual bool Move(const std::filesystem::path& from, const std::filesystem::path& to);
  virtual bool Delete(const std::filesystem::path& path);

  // The system's own calls.
  static Win32FileSteps& System();
};

}  // namespace marbelo::win
