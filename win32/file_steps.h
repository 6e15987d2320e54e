#pragma once
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/file_steps.h"

namespace marbelo::win {

// The system's own file calls, with its own error texts (SystemErrors). Paths
// reach the system in their long form (\\?\), so that a temporary file
// beside a page whose path is near MAX_PATH can still be made; a device
// name (NUL, CON, \\.\pipe\...) is a device, written as it is.
class Win32FileSteps : public FileSteps {
 public:
  std::error_code Inspect(const std::filesystem::path& path, Target& target) override;
  std::error_code CheckReplaceable(const std::filesystem::path& path) override;
  std::error_code CreateNew(const std::filesystem::path& path, std::unique_ptr<File>& file) override;
  std::error_code OpenInPlace(const std::filesystem::path& path, std::unique_ptr<File>& file) override;
  std::error_code Write(File& file, std::string_view bytes) override;
  std::error_code Flush(File& file) override;
  std::error_code Close(File& file) override;
  std::error_code KeepAttributes(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code Remove(const std::filesystem::path& path) override;

  // The system's own calls.
  static Win32FileSteps& System();

 protected:
  // What Inspect asks the system, one call each, so that a test can show a
  // link (a reparse point) where the system has none: Wine shows a Unix link
  // as a plain file. GetFileAttributes, with its error in GetLastError.
  virtual DWORD Attributes(const std::filesystem::path& path);
  // What a link names: a file or a folder as the system names it, or
  // Unresolved (and the link's own path) when nothing is at its other end.
  virtual std::error_code FollowLink(const std::filesystem::path& link, Target& target);
};

// The path as the system resolves it, in the long form that passes
// MAX_PATH (\\?\C:\..., \\?\UNC\server\...); a device keeps its \\.\ form.
std::wstring LongPath(const std::filesystem::path& path);

// True for a path the system takes as a device rather than a file.
bool IsDevicePath(const std::filesystem::path& path);

}  // namespace marbelo::win
