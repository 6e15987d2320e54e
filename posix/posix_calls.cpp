/*
 * Implements each SystemCalls member as a direct call to the matching POSIX or Linux function,
 * returning its result with errno left as the call set it. Features that need Linux, such as
 * mount-root detection, inode flags, access lists, extended attributes and linking an open file by
 * descriptor, return -1 on other systems. Real() hands out one process-wide instance, which tests
 * can replace with a subclass overriding the virtual calls.
 */
#include "posix_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef __linux__
#include <acl/libacl.h>
#include <attr/libattr.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace marbelo::posix {

int SystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

int SystemCalls::OpenAt(int folder, const char* name, int flags, mode_t mode) {
  return ::openat(folder, name, flags, mode);
}

int SystemCalls::LinkStatus(const char* path, struct stat& status) { return ::lstat(path, &status); }

ssize_t SystemCalls::ReadLink(const char* path, char* buffer, std::size_t size) {
  return ::readlink(path, buffer, size);
}

int SystemCalls::StatusAt(int folder, const char* name, struct stat& status) {
  // AT_SYMLINK_NOFOLLOW describes a link itself rather than the file it names.
  return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW);
}

int SystemCalls::Status(int descriptor, struct stat& status) { return ::fstat(descriptor, &status); }

int SystemCalls::IsMountRoot([[maybe_unused]] int folder, [[maybe_unused]] const char* name) {
#if defined(__linux__) && defined(STATX_ATTR_MOUNT_ROOT)
  struct statx extended {};
  if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &extended) != 0) return -1;
  // Without the mask bit, this file system does not report mount roots, so the attribute bit says
  // nothing and the answer is -1.
  if ((extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0) return -1;
  return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0 ? 1 : 0;
#else
  return -1;
#endif
}

int SystemCalls::DescriptorFlags(int descriptor) { return ::fcntl(descriptor, F_GETFL); }

int SystemCalls::InodeFlags([[maybe_unused]] int descriptor, int& flags) {
#ifdef __linux__
  return ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags);
#else
  // ENOTTY, as ioctl answers a request the file does not support.
  flags = 0;
  errno = ENOTTY;
  return -1;
#endif
}

int SystemCalls::Access(const char* path) { return ::access(path, F_OK); }

int SystemCalls::AccessAt(int folder, const char* name, int mode) {
  // AT_EACCESS checks with the effective user and group, the ones later opens and renames are
  // judged by.
  return ::faccessat(folder, name, mode, AT_EACCESS);
}

int SystemCalls::FileSystemStatus(int descriptor, struct statvfs& status) { return ::fstatvfs(descriptor, &status); }

int SystemCalls::ListFolder(int folder, std::vector<std::string>& names) {
  // A folder stream of its own: closing it closes its descriptor, not the held one.
  const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The held descriptor stays open and untouched on every path.
  if (own < 0) return -1;
  // Once fdopendir succeeds, the stream owns own and closedir closes it.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(own), ::closedir);
  if (!listing) {
    ::close(own);
    return -1;
  }
  // readdir returns null both at the end and on an error, so only errno tells the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return errno == 0 ? 0 : -1;
}

// LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting.
int SystemCalls::LockNow(int descriptor) { return ::flock(descriptor, LOCK_EX | LOCK_NB); }

int SystemCalls::HasAccessList([[maybe_unused]] int descriptor) {
#ifdef __linux__
  // 1 when the file has an extended access list, 0 when it has only permission bits, -1 on error.
  return ::acl_extended_fd(descriptor);
#else
  return -1;
#endif
}

ssize_t SystemCalls::Write(int descriptor, const void* bytes, std::size_t size) {
  return ::write(descriptor, bytes, size);
}

int SystemCalls::Sync(int descriptor) { return ::fsync(descriptor); }

int SystemCalls::Close(int descriptor) { return ::close(descriptor); }

int SystemCalls::ChangeOwner(int descriptor, uid_t user, gid_t group) { return ::fchown(descriptor, user, group); }

int SystemCalls::ChangeMode(int descriptor, mode_t mode) { return ::fchmod(descriptor, mode); }

int SystemCalls::CopyPermissions([[maybe_unused]] int from, [[maybe_unused]] int to) {
#ifdef __linux__
  // No messages of the library's own: the caller says what was not kept.
  return ::perm_copy_fd(nullptr, from, nullptr, to, nullptr);
#else
  // Built and tested on Linux only: elsewhere the access list is not copied,
  // and the caller says so after setting the permission bits.
  errno = ENOTSUP;
  // Elsewhere the caller sees a failure with ENOTSUP.
  return -1;
#endif
}

int SystemCalls::CopyExtendedAttributes([[maybe_unused]] int from, [[maybe_unused]] int to) {
#ifdef __linux__
  return ::attr_copy_fd(nullptr, from, nullptr, to, nullptr, nullptr);
#else
  errno = ENOTSUP;
  return -1;
#endif
}

int SystemCalls::LinkAt(int descriptor, int folder, const char* name) {
#ifdef __linux__
  // By the descriptor itself where the process may (root); else through
  // its name among the process's open files, which needs no privilege.
  if (::linkat(descriptor, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
  // Only these two errors fall back to the /proc route; any other is final.
  if (errno != ENOENT && errno != EPERM) return -1;
  // 40 bytes hold "/proc/self/fd/" plus any int's digits.
  char open[40];
  std::snprintf(open, sizeof open, "/proc/self/fd/%d", descriptor);
  // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file itself, and so gives a
  // name to one opened with O_TMPFILE.
  return ::linkat(AT_FDCWD, open, folder, name, AT_SYMLINK_FOLLOW);
#else
  (void)descriptor, (void)folder, (void)name;
  errno = ENOTSUP;
  return -1;
#endif
}

// Both names are in the same folder, so an existing "to" is replaced in one step.
int SystemCalls::RenameAt(int folder, const char* from, const char* to) { return ::renameat(folder, from, folder, to); }

// Flags 0 remove a file, never a folder.
int SystemCalls::UnlinkAt(int folder, const char* name) { return ::unlinkat(folder, name, 0); }

uid_t SystemCalls::EffectiveUser() { return ::geteuid(); }

SystemCalls& SystemCalls::Real() {
  // A function-local static: one instance, made on first use.
  static SystemCalls calls;
  return calls;
}

}  // namespace marbelo::posix
