#pragma once
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace marbelo::posix {

// The system's calls that the page file steps make, one virtual call each,
// answering as the system does (-1 and errno on failure), so that a test
// can record which calls a save makes, in which order and with which
// flags, or make one fail where the system here would not.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual int OpenAt(int folder, const char* name, int flags, mode_t mode);
  // lstat: a link itself, not what it names.
  virtual int LinkStatus(const char* path, struct stat& status);
  virtual ssize_t ReadLink(const char* path, char* buffer, std::size_t size);
  // fstatat without following a link.
  virtual int StatusAt(int folder, const char* name, struct stat& status);
  virtual int Status(int descriptor, struct stat& status);
  // 1 when the file `name` in the folder is the root of a mount, 0 when
  // not, -1 when the system cannot tell.
  virtual int IsMountRoot(int folder, const char* name);
  // fcntl F_GETFL.
  virtual int DescriptorFlags(int descriptor);
  // The inode flags (FS_IOC_GETFLAGS: append-only, immutable, ...).
  virtual int InodeFlags(int descriptor, int& flags);
  virtual int Access(const char* path);
  // faccessat by the effective user: whether `name` in the folder allows `mode` (W_OK, X_OK, ...).
  virtual int AccessAt(int folder, const char* name, int mode);
  // fstatvfs: the file system's flags (ST_RDONLY) among the rest.
  virtual int FileSystemStatus(int descriptor, struct statvfs& status);
  // The names in an open folder, "." and ".." left out.
  virtual int ListFolder(int folder, std::vector<std::string>& names);
  // flock(LOCK_EX | LOCK_NB): the lock, or -1 at once where another holds it.
  virtual int LockNow(int descriptor);
  // 1 when the file has an access list beyond its permission bits, 0 when not, -1 when the system cannot tell.
  virtual int HasAccessList(int descriptor);

  virtual ssize_t Write(int descriptor, const void* bytes, std::size_t size);
  virtual int Sync(int descriptor);
  virtual int Close(int descriptor);
  virtual int ChangeOwner(int descriptor, uid_t user, gid_t group);
  virtual int ChangeMode(int descriptor, mode_t mode);
  // The permission bits and access list of one open file onto another (libacl).
  virtual int CopyPermissions(int from, int to);
  // The extended attributes but the access lists (libattr), as far as the system lets the process set them.
  virtual int CopyExtendedAttributes(int from, int to);
  // Names the open file `descriptor` `name` in the folder (linkat).
  virtual int LinkAt(int descriptor, int folder, const char* name);
  virtual int RenameAt(int folder, const char* from, const char* to);
  virtual int UnlinkAt(int folder, const char* name);
  virtual uid_t EffectiveUser();

  // The system's own.
  static SystemCalls& Real();
};

}  // namespace marbelo::posix
