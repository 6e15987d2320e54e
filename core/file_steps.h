#pragma once
#include <memory>
#include <string_view>
#include <system_error>

#include "native_path.h"

namespace marbelo {

// What stands at a page file's path.
enum class TargetKind {
  Missing,      // nothing yet: the page is a new file
  RegularFile,  // a page (or any plain file) that a whole new one replaces
  Folder,       // never a page: refused
  Special,      // a device, a pipe, a socket, standard output: written in place, as it is
  Unresolved,   // a link whose file cannot be named: written in place, through the link
};

struct Target {
  TargetKind Kind = TargetKind::Missing;
  NativePath Path;  // where the page goes: links followed
};

// The system's calls that a page save is made of, one virtual call a step,
// so that the save's one algorithm (PageFileStream) serves every platform
// and a test can make any single step fail as the system would.
//
// Every step answers with the system's error code: empty when it did its
// work. Codes compare with std::errc conditions (file_exists,
// permission_denied, read_only_file_system, no_space_on_device, ...), and
// their message() is the system's own description.
class FileSteps {
 public:
  // An open file of the steps' own kind. Dropped while open, it is closed
  // without a word; Close says whether the system took the close.
  class File {
   public:
    virtual ~File() = default;
  };

  virtual ~FileSteps() = default;

  // What stands at `path`, links followed to the file they name.
  virtual std::error_code Inspect(const NativePath& path, Target& target) = 0;
  // Whether the file at `path` may be replaced by another one: refused
  // when it cannot be written, or when the system would refuse to rename
  // over it (a mount point, another user's file in a sticky folder).
  virtual std::error_code CheckReplaceable(const NativePath& path) = 0;
  // A new file, only where none stands (file_exists otherwise), for
  // writing; no one else may write it, and it may be removed while open.
  virtual std::error_code CreateNew(const NativePath& path, std::unique_ptr<File>& file) = 0;
  // The file itself for writing: created, or emptied when it exists.
  virtual std::error_code OpenInPlace(const NativePath& path, std::unique_ptr<File>& file) = 0;
  // Writes every byte.
  virtual std::error_code Write(File& file, std::string_view bytes) = 0;
  // Puts what was written on the disk.
  virtual std::error_code Flush(File& file) = 0;
  virtual std::error_code Close(File& file) = 0;
  // Gives the file at `to` what the file at `from` keeps beside its
  // content (permissions, attributes), before `to` takes its place.
  virtual std::error_code KeepAttributes(const NativePath& from, const NativePath& to) = 0;
  // Renames `from` over `to` in one step: whatever happens, `to` names the
  // old file or the new one.
  virtual std::error_code Replace(const NativePath& from, const NativePath& to) = 0;
  virtual std::error_code Remove(const NativePath& path) = 0;
};

}  // namespace marbelo
