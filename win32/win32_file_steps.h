#pragma once
#include <windows.h>

#include <string>

#include "core/page_file/file_steps.h"
#include "win32_calls.h"

namespace marbelo::win {

// The page file's steps on the system's own file calls, with its own error
// texts (SystemErrors). A page's path is worked out once, as the system
// takes it (GetFullPathNameW: trailing dots and blanks go), and named by
// that one long form (\\?\) from then on, so that the page, its folder,
// its temporary file and the rename all name the same files, and a
// temporary file beside a page whose path is near MAX_PATH can still be
// made; a path given in the long form is taken as it is written. A device
// name (NUL, CON, \\.\pipe\...) is a device, written as it is; a device's
// name followed by an extension or blanks (aux.htm) is refused
// (DeviceNameErrors). The folder a page goes into is held open without
// delete sharing from the first step to the last, so that no program can
// rename or remove it meanwhile and the paths of the files in it stay
// right. Windows has no files without a name: the temporary file is a
// hidden one, pending deletion from its creation until just before it
// takes the page's place (Keep), so that the system takes it away however
// the process ends; it is given the page's access list before a byte is
// written, and the page's attributes before it takes its place.
class Win32FileSteps : public FileSteps {
 public:
  explicit Win32FileSteps(SystemCalls& calls = SystemCalls::Real()) : calls_(calls) {}

  std::error_code Inspect(const NativePath& path, Target& target) override;
  std::error_code OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) override;
  // Never asked: no name on Windows stands for a handle the process holds.
  std::error_code OpenDescriptor(int descriptor, std::unique_ptr<File>& file) override;
  std::error_code OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) override;
  // Refused for a folder on a read-only volume and one whose access list
  // does not let the user add a file; a Windows folder has no append-only flag.
  std::error_code CheckNewFiles(Folder& folder) override;
  void RemoveLeftTemporaries(Folder& folder) override;
  // The page found replaceable is the one the folder's temporary file is made for.
  std::error_code CheckReplaceable(Folder& folder, const NativePath& name) override;
  // Windows has no such files.
  std::error_code CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) override;
  std::error_code CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override;
  std::error_code OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override;
  std::error_code Write(File& file, std::string_view bytes) override;
  // The hidden, system, archive and not-indexed attributes, the access
  // list, and the owner and group where the system lets the process set
  // them. Alternate data streams are not kept.
  std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                 std::vector<std::string>& notKept) override;
  std::error_code Flush(File& file) override;
  // Never asked: there are no unnamed files to name.
  std::error_code Link(Folder& folder, File& file, const NativePath& name) override;
  // Clears the temporary file's pending deletion.
  std::error_code Keep(File& file) override;
  std::error_code Close(File& file) override;
  // Written through, so that the rename is on the disk when it returns.
  std::error_code Replace(Folder& folder, const NativePath& from, const NativePath& to) override;
  // Nothing left to do: the rename was written through.
  std::error_code FlushFolder(Folder& folder) override;
  std::error_code Remove(Folder& folder, const NativePath& name) override;

  // The system's own calls.
  static Win32FileSteps& System();

  // The long path of the file `name` in the held folder, for a step that
  // must reach it from elsewhere (a console event's handler).
  static NativePath PathIn(const Folder& folder, const NativePath& name);

 private:
  std::error_code FollowLink(const NativePath& link, Target& target);
  void KeepSecurity(HANDLE from, File& to, std::vector<std::string>& notKept);

  SystemCalls& calls_;
};

// The path as the system resolves it, in the long form that passes
// MAX_PATH (\\?\C:\..., \\?\UNC\server\...); a device keeps its \\.\ form, and a
// path already in the long form is taken as it is.
std::wstring LongPath(const NativePath& path);

// True for a path the system takes as a device rather than a file.
bool IsDevicePath(const NativePath& path);

}  // namespace marbelo::win
