#include "posix_file_steps.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#ifdef __linux__
#include <linux/fs.h>
#endif

namespace marbelo::posix {
namespace {

constexpr int kWriting = O_WRONLY | O_CLOEXEC | O_NOCTTY;
// A file opened only to be looked at: no device's open may block or take a terminal.
constexpr int kLooking = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
#ifdef O_PATH
// A file held by its place alone, for the system to follow a link to it.
constexpr int kFollowing = O_PATH | O_CLOEXEC;
#else
constexpr int kFollowing = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
#endif
// The temporary file that has a name from the start: no one but its owner may open it.
constexpr mode_t kPrivate = 0600;
// A new file's request, which the umask or the folder's default access list then narrows.
constexpr mode_t kNewFile = 0666;
// A temporary file that no save holds is one another run left, which a lock says.

std::error_code ErrorOf(int code) { return {code ? code : EIO, std::generic_category()}; }
std::error_code LastError() { return ErrorOf(errno); }

class Descriptor final : public FileSteps::File {
 public:
  Descriptor(SystemCalls& calls, int descriptor, bool borrowed, bool narrowed = false)
      : calls_(calls), descriptor_(descriptor), borrowed_(borrowed), narrowed_(narrowed) {}
  ~Descriptor() override {
    if (descriptor_ >= 0 && !borrowed_) calls_.Close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const noexcept { return descriptor_; }
  bool Borrowed() const noexcept { return borrowed_; }
  // Made private (kPrivate), narrower than a new file's permissions.
  bool Narrowed() const noexcept { return narrowed_; }
  int Release() noexcept { return std::exchange(descriptor_, -1); }

 private:
  SystemCalls& calls_;
  int descriptor_;
  bool borrowed_;
  bool narrowed_;
};

class HeldFolder final : public FileSteps::Folder {
 public:
  HeldFolder(SystemCalls& calls, int descriptor) : calls_(calls), descriptor_(descriptor) {}
  ~HeldFolder() override { calls_.Close(descriptor_); }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  int Get() const noexcept { return descriptor_; }

 private:
  SystemCalls& calls_;
  int descriptor_;
};

int Of(FileSteps::File& file) { return static_cast<Descriptor&>(file).Get(); }
int Of(const FileSteps::Folder& folder) { return static_cast<const HeldFolder&>(folder).Get(); }

std::error_code Opened(SystemCalls& calls, int descriptor, std::unique_ptr<FileSteps::File>& file,
                       bool narrowed = false) {
  if (descriptor < 0) return LastError();
  file = std::make_unique<Descriptor>(calls, descriptor, false, narrowed);
  return {};
}

// A temporary file is locked by its save for as long as it lives, so that
// a later save tells it from one an earlier run left. A system without
// locks there only keeps a later save from taking any away.
std::error_code Locked(SystemCalls& calls, std::error_code opened, const std::unique_ptr<FileSteps::File>& file) {
  if (!opened) calls.LockNow(static_cast<const Descriptor&>(*file).Get());
  return opened;
}

std::error_code Done(int result) { return result == 0 ? std::error_code() : LastError(); }

// A link among another process's open files, or the system's own view of
// them: an open file (a pipe, a terminal), not an entry of a folder.
bool NamesAnOpenFile(const NativePath& link) { return link.starts_with("/proc/") || link.starts_with("/dev/fd/"); }

// The number that makes up all of `digits`, or -1.
int DescriptorNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return -1;
  int number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::error_code ReadLinkText(SystemCalls& calls, const NativePath& link, NativePath& text) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t length = calls.ReadLink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return LastError();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      text = std::move(buffer);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string Number(unsigned long value) { return std::to_string(value); }

std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

TargetKind KindOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return TargetKind::RegularFile;
  if (S_ISDIR(status.st_mode)) return TargetKind::Folder;
  return TargetKind::Special;
}

}  // namespace

int DescriptorNamed(const NativePath& path) noexcept {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    if (path.starts_with(folder)) return DescriptorNumber(std::string_view(path).substr(folder.size()));
  }
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  if (path.starts_with(own)) return DescriptorNumber(std::string_view(path).substr(own.size()));
  return -1;
}

std::error_code PosixFileSteps::Inspect(const NativePath& path, Target& target) {
  if (const int descriptor = DescriptorNamed(path); descriptor >= 0) {
    target = {TargetKind::OpenDescriptor, path, descriptor};
    return {};
  }
  struct stat status {};
  if (calls_.LinkStatus(path.c_str(), status) != 0) {
    // A missing folder is the folder step's to name.
    if (errno != ENOENT) return LastError();
    target = {TargetKind::Missing, path};
    return {};
  }
  if (!S_ISLNK(status.st_mode) || NamesAnOpenFile(path)) {
    target = {S_ISLNK(status.st_mode) ? TargetKind::Special : KindOf(status), path};
    return {};
  }
  return FollowLink(path, target);
}

// The system follows the link, as it does for any program's open of it,
// with every protection it gives (protected_symlinks, the permissions
// along the way), and names the file it found among the process's open
// files: the page's steps are then made in that file's own folder.
std::error_code PosixFileSteps::FollowLink(const NativePath& link, Target& target) {
  const int found = calls_.Open(link.c_str(), kFollowing, 0);
  if (found < 0) {
    // A link to nothing: opening it for writing makes the file it names.
    if (errno != ENOENT) return LastError();
    target = {TargetKind::Unresolved, link};
    return {};
  }
  const Descriptor held(calls_, found, false);
  struct stat status {};
  if (calls_.Status(found, status) != 0) return LastError();
  if (!S_ISREG(status.st_mode)) {
    target = {KindOf(status), link};
    return {};
  }
  NativePath name;
  if (const std::error_code error =
          ReadLinkText(calls_, "/proc/self/fd/" + Number(static_cast<unsigned long>(found)), name)) {
    // No names of open files here: no folder to make the temporary file in is known.
    return error == std::errc::no_such_file_or_directory ? std::make_error_code(std::errc::operation_not_supported)
                                                         : error;
  }
  if (!name.starts_with('/')) return std::make_error_code(std::errc::no_such_file_or_directory);
  target = {TargetKind::RegularFile, name};
  return {};
}

std::error_code PosixFileSteps::OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) {
  return Opened(calls_, calls_.Open(path.c_str(), kWriting | O_CREAT | O_TRUNC, kNewFile), file);
}

std::error_code PosixFileSteps::OpenDescriptor(int descriptor, std::unique_ptr<File>& file) {
  if (calls_.DescriptorFlags(descriptor) < 0) return LastError();
  file = std::make_unique<Descriptor>(calls_, descriptor, true);
  return {};
}

std::error_code PosixFileSteps::OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) {
  const char* name = path.empty() ? "." : path.c_str();
  int descriptor = calls_.Open(name, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
#ifdef O_PATH
  // A folder that may be written but not listed is still held, by its place alone.
  if (descriptor < 0 && errno == EACCES) descriptor = calls_.Open(name, O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
#endif
  if (descriptor < 0) return LastError();
  folder = std::make_unique<HeldFolder>(calls_, descriptor);
  return {};
}

std::error_code PosixFileSteps::CheckNewFiles(Folder& folder) {
  const int held = Of(folder);
  struct statvfs system {};
  if (calls_.FileSystemStatus(held, system) == 0 && (system.f_flag & ST_RDONLY) != 0) {
    return std::make_error_code(std::errc::read_only_file_system);
  }
  // Asked of the folder as the system weighs it for this user: its permissions, access list and mount.
  if (calls_.AccessAt(held, ".", W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    return LastError();
  }
  int flags = 0;
  // A file system without such flags has none of them.
  if (calls_.InodeFlags(held, flags) != 0) return {};
#ifdef __linux__
  if ((flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) return std::make_error_code(std::errc::operation_not_permitted);
#endif
  return {};
}

void PosixFileSteps::RemoveLeftTemporaries(Folder& folder) {
  const int held = Of(folder);
  std::vector<std::string> names;
  // A folder held by its place alone cannot be listed: nothing is taken.
  if (calls_.ListFolder(held, names) != 0) return;
  const uid_t user = calls_.EffectiveUser();
  for (const std::string& name : names) {
    if (!IsTemporaryName(name)) continue;
    struct stat status {};
    // Only the user's own: another's file of that name is none of this run's business.
    if (calls_.StatusAt(held, name.c_str(), status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != user) continue;
    const int left = calls_.OpenAt(held, name.c_str(), kLooking, 0);
    if (left < 0) continue;
    const Descriptor open(calls_, left, false);
    // A save that still writes it holds its lock.
    if (calls_.LockNow(left) == 0) calls_.UnlinkAt(held, name.c_str());
  }
}

std::error_code PosixFileSteps::CheckReplaceable(Folder& folder, const NativePath& name) {
  // A page that cannot be written is refused, not replaced behind its back.
  const int probe = calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_NOFOLLOW | O_NONBLOCK, 0);
  if (probe < 0) return LastError();
  calls_.Close(probe);

  struct stat file {
  }, held{};
  if (calls_.StatusAt(Of(folder), name.c_str(), file) != 0 || calls_.Status(Of(folder), held) != 0) {
    return LastError();
  }
  // A file mounted over its name: a rename over it is refused (EBUSY).
  const int mountRoot = calls_.IsMountRoot(Of(folder), name.c_str());
  if (mountRoot == 1 || (mountRoot < 0 && file.st_dev != held.st_dev)) {
    return std::make_error_code(std::errc::device_or_resource_busy);
  }
  // In a sticky folder only the file's owner, the folder's or root may rename over it.
  const uid_t user = calls_.EffectiveUser();
  if ((held.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user && held.st_uid != user) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
  return {};
}

std::error_code PosixFileSteps::CreateUnnamed([[maybe_unused]] Folder& folder,
                                              [[maybe_unused]] std::unique_ptr<File>& file) {
#ifdef O_TMPFILE
  // Linked later through its name among the process's open files.
  if (calls_.Access("/proc/self/fd") != 0) return std::make_error_code(std::errc::operation_not_supported);
  // No one else can reach a file without a name: it asks for a new file's
  // permissions, and so gets the umask and the folder's default access list.
  const int descriptor = calls_.OpenAt(Of(folder), ".", kWriting | O_TMPFILE, kNewFile);
  // EISDIR from a system older than such files, EOPNOTSUPP from a file system without them.
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    return std::make_error_code(std::errc::operation_not_supported);
  }
  return Locked(calls_, Opened(calls_, descriptor, file), file);
#else
  return std::make_error_code(std::errc::operation_not_supported);
#endif
}

std::error_code PosixFileSteps::CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  // Private while it is written: the page's own permissions come only once it is whole (KeepAttributes).
  const int descriptor = calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_CREAT | O_EXCL, kPrivate);
  return Locked(calls_, Opened(calls_, descriptor, file, /*narrowed=*/true), file);
}

std::error_code PosixFileSteps::OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  return Opened(calls_, calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_CREAT | O_TRUNC | O_NOFOLLOW, kNewFile),
                file);
}

std::error_code PosixFileSteps::Write(File& file, std::string_view bytes) {
  const int descriptor = Of(file);
  while (!bytes.empty()) {
    errno = 0;
    const ssize_t written = calls_.Write(descriptor, bytes.data(), std::min(bytes.size(), kMostBytesAWrite));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    // Nothing written and no error: a full disk by another name.
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code PosixFileSteps::KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                               std::vector<std::string>& notKept) {
  int old = calls_.OpenAt(Of(folder), name.c_str(), kLooking, 0);
  // A page that may be written but not read still has its attributes read through a descriptor.
  if (old < 0 && errno == EACCES) old = calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_NOFOLLOW | O_NONBLOCK, 0);
  if (old < 0) {
    if (errno != ENOENT) return LastError();
    // No old page, or one removed meanwhile: the page is a new file.
    if (static_cast<Descriptor&>(file).Narrowed()) GiveNewFilePermissions(folder, file, notKept);
    return {};
  }
  const Descriptor held(calls_, old, false);
  return CopyAttributes(old, Of(file), notKept);
}

// The permissions any new file in the folder gets, as the system gives
// them (the umask, or the folder's default access list): those of a new
// empty file made to be copied from and removed.
void PosixFileSteps::GiveNewFilePermissions(Folder& folder, File& file, std::vector<std::string>& notKept) {
  int model = -1;
  NativePath name;
  for (unsigned attempt = 0; attempt < 8 && model < 0; ++attempt) {
    name = TemporaryName(attempt);
    model = calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_CREAT | O_EXCL, kNewFile);
    if (model < 0 && errno != EEXIST) break;
  }
  if (model < 0) {
    notKept.push_back("the new page keeps its temporary file's permissions (only you may read it): " +
                      std::string(std::strerror(errno)));
    return;
  }
  const Descriptor held(calls_, model, false);
  calls_.UnlinkAt(Of(folder), name.c_str());
  struct stat was {};
  if (calls_.Status(model, was) != 0) {
    notKept.push_back("the new page keeps its temporary file's permissions (only you may read it): " +
                      std::string(std::strerror(errno)));
    return;
  }
  CopyPermissions(model, Of(file), was, notKept);
}

// The old page's owner and group, permissions and access list, and
// extended attributes onto the new one, as far as the system and the file
// system let them be; what is not kept is said.
std::error_code PosixFileSteps::CopyAttributes(int old, int now, std::vector<std::string>& notKept) {
  struct stat was {
  }, is{};
  if (calls_.Status(old, was) != 0 || calls_.Status(now, is) != 0) return LastError();

  // The owner first: a change of owner clears the set-user and set-group bits.
  bool ownerKept = was.st_uid == is.st_uid, groupKept = was.st_gid == is.st_gid;
  if (!ownerKept || !groupKept) {
    if (calls_.ChangeOwner(now, was.st_uid, was.st_gid) == 0) {
      ownerKept = groupKept = true;
    } else {
      const std::string reason = std::strerror(errno);
      if (!ownerKept) {
        notKept.push_back("the new page belongs to you (user " + Number(is.st_uid) +
                          "), not to the old page's owner (user " + Number(was.st_uid) + "): " + reason);
      }
      if (!groupKept) {
        groupKept = calls_.ChangeOwner(now, static_cast<uid_t>(-1), was.st_gid) == 0;
        if (!groupKept) {
          notKept.push_back("the new page's group is " + Number(is.st_gid) + ", not the old page's (" +
                            Number(was.st_gid) + "): " + std::strerror(errno));
        }
      }
    }
  }
  if (CopyPermissions(old, now, was, notKept) == 0) KeepSpecialBits(now, was, ownerKept, groupKept, notKept);
  if (calls_.CopyExtendedAttributes(old, now) != 0) {
    notKept.push_back(std::string("the new page does not keep all of the old page's extended attributes: ") +
                      std::strerror(errno));
  }
  return {};
}

// The permission bits and access list of `from` (whose status is `was`)
// onto `to`; 0 when they are there. A file system that has no permissions
// of its own (FAT) already gives both files the same: nothing is asked of it.
int PosixFileSteps::CopyPermissions(int from, int to, const struct stat& was, std::vector<std::string>& notKept) {
  struct stat is {};
  // Where the system cannot tell, an access list may be there, and is said not kept.
  const bool plain = calls_.HasAccessList(from) == 0 && calls_.HasAccessList(to) == 0;
  if (plain && calls_.Status(to, is) == 0 && (is.st_mode & 0777) == (was.st_mode & 0777)) return 0;
  if (calls_.CopyPermissions(from, to) == 0) return 0;
  // An access list the system would not set: the permission bits at least.
  const std::string reason = std::strerror(errno);
  if (calls_.ChangeMode(to, was.st_mode & 0777) == 0) {
    if (!plain) notKept.push_back("the new page does not keep the old page's access list: " + reason);
    return 0;
  }
  notKept.push_back("the new page does not have the permissions " + Octal(was.st_mode & 0777) +
                    " (its file system keeps none of its own): " + std::strerror(errno));
  return -1;
}

// Set-user-ID and set-group-ID make a program run as the file's owner or
// group: kept only where those are. The sticky bit is kept as it is.
void PosixFileSteps::KeepSpecialBits(int now, const struct stat& was, bool ownerKept, bool groupKept,
                                     std::vector<std::string>& notKept) {
  mode_t wanted = was.st_mode & (S_ISUID | S_ISGID | S_ISVTX);
  if (wanted == 0) return;
  if (!ownerKept) wanted &= ~static_cast<mode_t>(S_ISUID);
  if (!groupKept) wanted &= ~static_cast<mode_t>(S_ISGID);
  struct stat is {};
  if (wanted != 0 && calls_.Status(now, is) == 0 && (is.st_mode & wanted) != wanted) {
    calls_.ChangeMode(now, (is.st_mode & 0777) | wanted);
  }
  if (calls_.Status(now, is) != 0) is.st_mode = 0;
  const mode_t dropped = was.st_mode & (S_ISUID | S_ISGID | S_ISVTX) & ~is.st_mode;
  if (dropped == 0) return;
  std::string bits;
  for (const auto& [bit, word] : {std::pair{mode_t{S_ISUID}, "set-user-ID"}, std::pair{mode_t{S_ISGID}, "set-group-ID"},
                                  std::pair{mode_t{S_ISVTX}, "sticky"}}) {
    if ((dropped & bit) != 0) bits += (bits.empty() ? "" : ", ") + std::string(word);
  }
  const char* why =
      (dropped & ~wanted) != 0 ? "its owner or group is not the old page's" : "the system would not set it";
  notKept.push_back("the new page is not " + bits + " as the old page was: " + why);
}

std::error_code PosixFileSteps::Flush(File& file) { return Done(calls_.Sync(Of(file))); }

std::error_code PosixFileSteps::Link(Folder& folder, File& file, const NativePath& name) {
  return Done(calls_.LinkAt(Of(file), Of(folder), name.c_str()));
}

std::error_code PosixFileSteps::Keep(File&) { return {}; }

std::error_code PosixFileSteps::Close(File& file) {
  auto& descriptor = static_cast<Descriptor&>(file);
  // What the process held before the page stays open.
  if (descriptor.Borrowed()) return {};
  errno = 0;
  // The descriptor is gone whatever the answer.
  const int result = calls_.Close(descriptor.Release());
  if (result != 0 && errno == EINTR) return {};
  return Done(result);
}

std::error_code PosixFileSteps::Replace(Folder& folder, const NativePath& from, const NativePath& to) {
  return Done(calls_.RenameAt(Of(folder), from.c_str(), to.c_str()));
}

std::error_code PosixFileSteps::FlushFolder(Folder& folder) {
  if (calls_.Sync(Of(folder)) == 0) return {};
  // A folder held by its place alone, or a file system that flushes no folder: nothing to ask of it.
  if (errno == EBADF || errno == EINVAL || errno == ENOTSUP) return {};
  return LastError();
}

std::error_code PosixFileSteps::Remove(Folder& folder, const NativePath& name) {
  return Done(calls_.UnlinkAt(Of(folder), name.c_str()));
}

PosixFileSteps& PosixFileSteps::System() {
  static PosixFileSteps steps;
  return steps;
}

int PosixFileSteps::DescriptorOf(const Folder& folder) noexcept { return Of(folder); }

}  // namespace marbelo::posix
