#pragma once
#include <windows.h>

#include <string>

#include "core/file_steps.h"

namespace marbelo::win {

// The system's own file calls, with its own error texts (SystemErrors). Paths
// reach the system in their long form (\\?\), so that a temporary file
// beside a page whose path is near MAX_PATH can still be made; a device
// name (NUL, CON, \\.\pipe\...) is a device, written as it is.
class Win32FileSteps : public FileSteps {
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

  // The system's own calls.
  static Win32FileSteps& System();

 protected:
  // What Inspect asks the system, one call each, so that a test can show a
  // link (a reparse point) where the system has none: Wine shows a Unix link
  // as a plain file. GetFileAttributes, with its error in GetLastError.
  virtual DWORD Attributes(const NativePath& path);
  // What a link names: a file or a folder as the system names it, or
  // Unresolved (and the link's own path) when nothing is at its other end.
  virtual std::error_code FollowLink(const NativePath& link, Target& target);
};

// The path as the system resolves it, in the long form that passes
// MAX_PATH (\\?\C:\..., \\?\UNC\server\...); a device keeps its \\.\ form.
std::wstring LongPath(const NativePath& path);

// True for a path the system takes as a device rather than a file.
bool IsDevicePath(const NativePath& path);

}  // namespace marbelo::win
