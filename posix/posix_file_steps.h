#pragma once
#include "core/page_file/file_steps.h"
#include "core/page_file/page_file.h"
#include "posix_calls.h"

namespace marbelo::posix {

// The page file's steps on the system's own calls, with the C library's
// messages. Every file of a save is named relative to its held folder
// (openat, renameat, unlinkat), so that only the page's name, never its
// whole path, must fit the system's limits; on Linux the temporary file has
// no name until it is whole (O_TMPFILE), so that nothing is left behind
// whatever ends the process, and where it must have a name it is private
// until then. Links are followed by the system's own resolution, never by
// reading them. Descriptors are written unbuffered: a page's chunks go to
// the system as they come.
class PosixFileSteps : public FileSteps {
 public:
  explicit PosixFileSteps(SystemCalls& calls = SystemCalls::Real()) : calls_(calls) {}

  std::error_code Inspect(const NativePath& path, Target& target) override;
  std::error_code OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) override;
  std::error_code OpenDescriptor(int descriptor, std::unique_ptr<File>& file) override;
  std::error_code OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) override;
  std::error_code CheckNewFiles(Folder& folder) override;
  void RemoveLeftTemporaries(Folder& folder) override;
  std::error_code CheckReplaceable(Folder& folder, const NativePath& name) override;
  std::error_code CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) override;
  std::error_code CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override;
  std::error_code OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override;
  std::error_code Write(File& file, std::string_view bytes) override;
  std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                 std::vector<std::string>& notKept) override;
  std::error_code Flush(File& file) override;
  std::error_code Link(Folder& folder, File& file, const NativePath& name) override;
  // Nothing to undo: an unnamed file stays by being named, a named one by not being removed.
  std::error_code Keep(File& file) override;
  std::error_code Close(File& file) override;
  std::error_code Replace(Folder& folder, const NativePath& from, const NativePath& to) override;
  std::error_code FlushFolder(Folder& folder) override;
  std::error_code Remove(Folder& folder, const NativePath& name) override;

  // The system's own calls.
  static PosixFileSteps& System();

  // The folder's descriptor, for a step that must reach it where no call
  // may be made (a signal's handler).
  static int DescriptorOf(const Folder& folder) noexcept;

 private:
  std::error_code FollowLink(const NativePath& link, Target& target);
  void GiveNewFilePermissions(Folder& folder, File& file, std::vector<std::string>& notKept);
  std::error_code CopyAttributes(int old, int now, std::vector<std::string>& notKept);
  int CopyPermissions(int from, int to, const struct stat& was, std::vector<std::string>& notKept);
  void KeepSpecialBits(int now, const struct stat& was, bool ownerKept, bool groupKept,
                       std::vector<std::string>& notKept);

  SystemCalls& calls_;
};

// The descriptor a name of the process's own open files stands for
// (/dev/stdout, /dev/stderr, /dev/stdin, /dev/fd/N, /proc/self/fd/N), or -1.
int DescriptorNamed(const NativePath& path) noexcept;

// Page files through the system's own file calls and messages.
class PosixPageFileStore : public PageFileStore {
 public:
  explicit PosixPageFileStore(FileSteps& steps = PosixFileSteps::System()) : PageFileStore(steps) {}
};

}  // namespace marbelo::posix
