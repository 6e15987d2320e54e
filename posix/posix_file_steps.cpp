#include "posix_file_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#ifdef __linux__
#include <linux/fs.h>
#endif

namespace marbelo::posix {
namespace {

// A chain of links longer than this is a loop, as the system counts it.
constexpr int kMostLinks = 40;

constexpr int kWriting = O_WRONLY | O_CLOEXEC | O_NOCTTY;

std::error_code ErrorOf(int code) { return {code ? code : EIO, std::generic_category()}; }
std::error_code LastError() { return ErrorOf(errno); }

class Descriptor final : public FileSteps::File {
 public:
  Descriptor(SystemCalls& calls, int descriptor, bool borrowed)
      : calls_(calls), descriptor_(descriptor), borrowed_(borrowed) {}
  ~Descriptor() override {
    if (descriptor_ >= 0 && !borrowed_) calls_.Close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const noexcept { return descriptor_; }
  bool Borrowed() const noexcept { return borrowed_; }
  int Release() noexcept { return std::exchange(descriptor_, -1); }

 private:
  SystemCalls& calls_;
  int descriptor_;
  bool borrowed_;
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

std::error_code Opened(SystemCalls& calls, int descriptor, std::unique_ptr<FileSteps::File>& file) {
  if (descriptor < 0) return LastError();
  file = std::make_unique<Descriptor>(calls, descriptor, false);
  return {};
}

std::error_code Done(int result) { return result == 0 ? std::error_code() : LastError(); }

// A link among another process's open files, or the system's own view of
// them: an open file (a pipe, a terminal), not an entry of a folder.
bool NamesAnOpenFile(const NativePath& link) {
  return link.starts_with("/proc/") || link.starts_with("/dev/fd/");
}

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
  NativePath at = path;
  for (int link = 0; link <= kMostLinks; ++link) {
    if (const int descriptor = DescriptorNamed(at); descriptor >= 0) {
      target = {TargetKind::OpenDescriptor, path, descriptor};
      return {};
    }
    struct stat status {};
    if (calls_.LinkStatus(at.c_str(), status) != 0) {
      // A missing folder is the folder step's to name.
      if (errno != ENOENT) return LastError();
      target = {TargetKind::Missing, at};
      return {};
    }
    if (S_ISLNK(status.st_mode)) {
      if (NamesAnOpenFile(at)) {
        target = {TargetKind::Special, path};
        return {};
      }
      NativePath to;
      if (const std::error_code error = ReadLinkText(calls_, at, to)) return error;
      at = to.starts_with('/') ? to : NativePath(FolderOf(at)) + to;
      continue;
    }
    if (S_ISREG(status.st_mode)) {
      target = {TargetKind::RegularFile, at};
    } else if (S_ISDIR(status.st_mode)) {
      target = {TargetKind::Folder, at};
    } else {
      target = {TargetKind::Special, path};
    }
    return {};
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

std::error_code PosixFileSteps::OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) {
  return Opened(calls_, calls_.Open(path.c_str(), kWriting | O_CREAT | O_TRUNC, 0666), file);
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

std::error_code PosixFileSteps::CheckRenames(Folder& folder) {
  int flags = 0;
  // A file system without such flags has none of them.
  if (calls_.InodeFlags(Of(folder), flags) != 0) return {};
#ifdef __linux__
  if ((flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0) return std::make_error_code(std::errc::operation_not_permitted);
#endif
  return {};
}

std::error_code PosixFileSteps::CheckReplaceable(Folder& folder, const NativePath& name) {
  // A page that cannot be written is refused, not replaced behind its back.
  const int probe = calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_NOFOLLOW | O_NONBLOCK, 0);
  if (probe < 0) return LastError();
  calls_.Close(probe);

  struct stat file {}, held {};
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
  const int descriptor = calls_.OpenAt(Of(folder), ".", kWriting | O_TMPFILE, 0666);
  // EISDIR from a system older than such files, EOPNOTSUPP from a file system without them.
  if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    return std::make_error_code(std::errc::operation_not_supported);
  }
  return Opened(calls_, descriptor, file);
#else
  return std::make_error_code(std::errc::operation_not_supported);
#endif
}

std::error_code PosixFileSteps::CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  return Opened(calls_, calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_CREAT | O_EXCL, 0666), file);
}

std::error_code PosixFileSteps::OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  return Opened(calls_, calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666),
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
  int old = calls_.OpenAt(Of(folder), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0);
  // A page that may be written but not read still has its attributes read through a descriptor.
  if (old < 0 && errno == EACCES) old = calls_.OpenAt(Of(folder), name.c_str(), kWriting | O_NOFOLLOW | O_NONBLOCK, 0);
  if (old < 0) {
    // Removed meanwhile by another program: the page is a new one.
    return errno == ENOENT ? std::error_code() : LastError();
  }
  Descriptor held(calls_, old, false);
  const int now = Of(file);
  struct stat was {}, is {};
  if (calls_.Status(old, was) != 0 || calls_.Status(now, is) != 0) return LastError();

  // The owner first: a change of owner clears the set-user and set-group bits.
  if (was.st_uid != is.st_uid || was.st_gid != is.st_gid) {
    if (calls_.ChangeOwner(now, was.st_uid, was.st_gid) != 0) {
      const std::string reason = std::strerror(errno);
      if (was.st_uid != is.st_uid) {
        notKept.push_back("the new page belongs to you (user " + Number(is.st_uid) + "), not to the old page's owner (user " +
                          Number(was.st_uid) + "): " + reason);
      }
      if (was.st_gid != is.st_gid && calls_.ChangeOwner(now, static_cast<uid_t>(-1), was.st_gid) != 0) {
        notKept.push_back("the new page's group is " + Number(is.st_gid) + ", not the old page's (" +
                          Number(was.st_gid) + "): " + std::strerror(errno));
      }
    }
  }
  if (calls_.CopyPermissions(old, now) != 0) {
    // An access list the system would not set: the permission bits at least.
    const std::string reason = std::strerror(errno);
    if (calls_.ChangeMode(now, was.st_mode & 07777) != 0) return LastError();
    notKept.push_back("the new page does not keep the old page's access list: " + reason);
  }
  if (calls_.CopyExtendedAttributes(old, now) != 0) {
    notKept.push_back(std::string("the new page does not keep all of the old page's extended attributes: ") +
                      std::strerror(errno));
  }
  return {};
}

std::error_code PosixFileSteps::Flush(File& file) { return Done(calls_.Sync(Of(file))); }

std::error_code PosixFileSteps::Link(Folder& folder, File& file, const NativePath& name) {
  return Done(calls_.LinkAt(Of(file), Of(folder), name.c_str()));
}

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
