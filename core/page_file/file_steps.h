#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/page_file/native_path.h"

namespace marbelo {

// The most bytes one write hands the system: every system takes this many
// in one call (Windows counts a write's bytes in 32 bits, Linux takes a
// little under 2 GiB), and a larger page goes in several.
inline constexpr std::size_t kMostBytesAWrite = std::size_t{1} << 30;

// What stands at a page file's path.
enum class TargetKind {
  Missing,         // nothing yet: the page is a new file
  RegularFile,     // a page (or any plain file) that a whole new one replaces
  Folder,          // never a page: refused
  Special,         // a device, a pipe, a socket: written in place, as it is
  Unresolved,      // a link whose file cannot be named: written in place, through the link
  OpenDescriptor,  // a name of a file the process holds open (/dev/stdout, /dev/fd/N): written through it
};

struct Target {
  TargetKind Kind = TargetKind::Missing;
  NativePath Path;      // where the page goes: links followed
  int Descriptor = -1;  // of an OpenDescriptor
};

// The system's calls that a page save is made of, one virtual call a step,
// so that the save's one algorithm (PageFileStream) serves every platform
// and a test can make any single step fail as the system would.
//
// Every step answers with the system's error code: empty when it did its
// work. Codes compare with std::errc conditions (file_exists,
// permission_denied, read_only_file_system, no_space_on_device, ...), and
// their message() is the system's own description.
//
// A page that replaces a plain file, or is a new one, is made in the folder
// it goes into, held open from the first step to the last: where the
// system can name files relative to an open folder, a folder that is
// renamed meanwhile still gets its page and its temporary file is never
// left elsewhere; where it cannot, the held folder cannot be renamed.
class FileSteps {
 public:
  // An open file of the steps' own kind. Dropped while open, it is closed
  // without a word; Close says whether the system took the close.
  class File {
   public:
    virtual ~File() = default;
  };

  // An open folder of the steps' own kind.
  class Folder {
   public:
    virtual ~Folder() = default;
  };

  virtual ~FileSteps() = default;

  // What stands at `path`, a link followed by the system's own resolution
  // of it (with every protection the system gives a shell's `>`), never by
  // reading the link: the file it names, where the system names it.
  virtual std::error_code Inspect(const NativePath& path, Target& target) = 0;

  // A device, a pipe or a link to nothing, for writing as it stands: the
  // system makes what the link names.
  virtual std::error_code OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) = 0;
  // The descriptor the process holds, written where it stands (after what
  // `>>` or a shell's group already wrote), never closed by the page.
  virtual std::error_code OpenDescriptor(int descriptor, std::unique_ptr<File>& file) = 0;

  // The folder the page goes into (empty: the current folder), held until dropped.
  virtual std::error_code OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) = 0;
  // Whether the folder takes a new file that may then take another's place,
  // as the folder itself says: refused, with the reason, for a folder on a
  // read-only file system, one the user may not add files to, and one that
  // lets no file be renamed over or removed (append-only, immutable). A full
  // disk is no such refusal.
  virtual std::error_code CheckNewFiles(Folder& folder) = 0;
  // Takes away the temporary files of the page file's own names that an
  // earlier run left in the folder and no run holds any more (one killed
  // between naming its temporary file and renaming it, or whose folder
  // turned read-only meanwhile). Best done: what cannot be taken stays.
  virtual void RemoveLeftTemporaries(Folder& folder) = 0;
  // Whether the file `name` may be replaced by another one: refused when
  // it cannot be written, or when the system would refuse to rename over
  // it (a mount point, another user's file in a sticky folder).
  virtual std::error_code CheckReplaceable(Folder& folder, const NativePath& name) = 0;
  // A new file with no name yet, which vanishes unless Link names it:
  // operation_not_supported where the system or the folder's file system
  // has no such files.
  virtual std::error_code CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) = 0;
  // A new file `name`, only where none stands (file_exists otherwise), for
  // writing; no one else may read or write it, and it may be removed while
  // open. Where the system can be told to, it is deleted when closed (and
  // when the process ends, however it ends) until Keep says otherwise.
  virtual std::error_code CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) = 0;
  // The file `name` itself for writing: created, or emptied when it exists.
  virtual std::error_code OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) = 0;

  // Writes every byte.
  virtual std::error_code Write(File& file, std::string_view bytes) = 0;
  // Gives the open new file what the file `name` keeps beside its content
  // (permissions, owner, access lists, extended attributes, the system's
  // file attributes), or what a new file gets when no file `name` stands
  // any more. What the system or the file system lets it keep only in part
  // is no failure: it is said in `notKept`, one line each, and the page is
  // saved.
  virtual std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                         std::vector<std::string>& notKept) = 0;
  // Puts what was written on the disk.
  virtual std::error_code Flush(File& file) = 0;
  // Names an unnamed file `name`, only where none stands (file_exists otherwise).
  virtual std::error_code Link(Folder& folder, File& file, const NativePath& name) = 0;
  // Makes the whole temporary file outlive its handle, just before it is
  // closed and takes the page's place: undoes the deletion on close that
  // CreateNew asked for, where the system has one.
  virtual std::error_code Keep(File& file) = 0;
  virtual std::error_code Close(File& file) = 0;
  // Renames `from` over `to` in one step: whatever happens, `to` names the
  // old file or the new one.
  virtual std::error_code Replace(Folder& folder, const NativePath& from, const NativePath& to) = 0;
  // Puts the folder's names on the disk, so that a rename survives a crash.
  virtual std::error_code FlushFolder(Folder& folder) = 0;
  virtual std::error_code Remove(Folder& folder, const NativePath& name) = 0;
};

}  // namespace marbelo
