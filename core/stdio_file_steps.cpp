/*
 * Carries out FileSteps with the C run-time's descriptor calls (open, write, fsync or _commit,
 * close, or their Windows run-time forms) and with std::filesystem for status, permissions, rename
 * and remove. Each File it hands out is a Descriptor, and Write, Flush and Close cast the File
 * they receive back to Descriptor, so they take only files made by CreateNew or OpenInPlace. Every
 * step reports through std::error_code rather than throwing. errno is cleared before a call so
 * that LastError reads what that call set.
 */
#include "stdio_file_steps.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace marbelo {
namespace {

namespace fs = std::filesystem;

// A chain of links longer than this is a loop, as the system counts it.
constexpr int kMostLinks = 40;

// Falls back to EIO when errno is 0, so a failed call never returns an empty code, which callers
// would read as success.
std::error_code LastError() { return {errno ? errno : EIO, std::generic_category()}; }

int CloseDescriptor(int descriptor) {
#ifdef _WIN32
  return ::_close(descriptor);
#else
  return ::close(descriptor);
#endif
}

// Owns one descriptor and closes it on destruction unless Release has handed it away; -1 marks
// that none is held. Copying is deleted so that only one object can close it.
class Descriptor final : public FileSteps::File {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() override {
    if (descriptor_ >= 0) CloseDescriptor(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const noexcept { return descriptor_; }
  int Release() noexcept { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

// Close-on-exec (no-inherit on Windows) keeps child processes from getting the descriptor.
// O_NOCTTY keeps an opened terminal from becoming the controlling one, and _O_BINARY stops newline
// translation. The 0666 mode is still reduced by the process umask.
int OpenDescriptor(const fs::path& path, int flags) {
#ifdef _WIN32
  return ::_wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
#else
  return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
#endif
}

// On failure the descriptor is negative and `file` is left as it was.
std::error_code Open(const fs::path& path, int flags, std::unique_ptr<FileSteps::File>& file) {
  errno = 0;
  const int descriptor = OpenDescriptor(path, flags);
  if (descriptor < 0) return LastError();
  file = std::make_unique<Descriptor>(descriptor);
  return {};
}

// A link that lives among a process's open files names an open file (a
// pipe, a terminal, whatever standard output is), not an entry of a folder.
bool NamesAnOpenFile([[maybe_unused]] const fs::path& link) {
#ifdef _WIN32
  return false;
#else
  const std::string text = link.string();
  return text.starts_with("/proc/") || text.starts_with("/dev/fd/");
#endif
}

#ifndef _WIN32
// A bare name such as "page.html" has an empty parent, so "." is used and stat looks at the
// current folder.
fs::path FolderPath(const fs::path& path) {
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// A file mounted over its name: a rename over it is refused (EBUSY).
bool IsMountPoint(const fs::path& path, const struct stat& file, const struct stat& folder) {
#if defined(__linux__) && defined(STATX_ATTR_MOUNT_ROOT)
  // Uses the kernel's mount-root attribute when statx reports it. Otherwise the check falls back
  // to comparing the device with the folder's.
  struct statx extended {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &extended) == 0 &&
      (extended.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (extended.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
#else
  (void)path;
#endif
  return file.st_dev != folder.st_dev;
}
#endif

}  // namespace

// Follows links one level at a time, so at most kMostLinks links are followed before the loop
// error is returned. A relative link is resolved against the folder of the link. Not-found is
// checked before the error, so a missing path or a dangling link is reported as Missing with the
// resolved path. Special keeps the path as given.
std::error_code StdioFileSteps::Inspect(const NativePath& path, Target& target) {
  fs::path at = path;
  for (int link = 0; link <= kMostLinks; ++link) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(at, error);
    if (status.type() == fs::file_type::not_found) {
      target = {TargetKind::Missing, at.native()};
      return {};
    }
    if (error) return error;
    if (fs::is_symlink(status)) {
      // Reading such a link would give a pseudo-name rather than a path, so it is reported as
      // Special under the given name.
      if (NamesAnOpenFile(at)) {
        target = {TargetKind::Special, path};
        return {};
      }
      const fs::path to = fs::read_symlink(at, error);
      if (error) return error;
      at = to.is_absolute() ? to : at.parent_path() / to;
      continue;
    }
    if (fs::is_regular_file(status)) {
      target = {TargetKind::RegularFile, at.native()};
    } else if (fs::is_directory(status)) {
      target = {TargetKind::Folder, at.native()};
    } else {
      target = {TargetKind::Special, path};
    }
    return {};
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// The open uses no O_CREAT, so a missing file comes back as an error; the probe is closed at once.
// On POSIX, the checks after it cover cases where a later rename over the file would be refused.
std::error_code StdioFileSteps::CheckReplaceable(const NativePath& path) {
  // A page that cannot be written is refused, not replaced behind its back.
  std::unique_ptr<File> probe;
  if (const std::error_code error = Open(path, O_WRONLY, probe)) return error;
  probe.reset();
#ifndef _WIN32
  struct stat file {}, folder {};
  if (::stat(path.c_str(), &file) != 0 || ::stat(FolderPath(path).c_str(), &folder) != 0) return LastError();
  if (IsMountPoint(path, file, folder)) return std::make_error_code(std::errc::device_or_resource_busy);
  // In a sticky folder only the file's owner, the folder's or root may rename over it.
  const uid_t user = ::geteuid();
  // This mirrors the system's rule for sticky folders.
  if ((folder.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user && folder.st_uid != user) {
    return std::make_error_code(std::errc::operation_not_permitted);
  }
#endif
  return {};
}

std::error_code StdioFileSteps::CreateNew(const NativePath& path, std::unique_ptr<File>& file) {
  return Open(path, O_WRONLY | O_CREAT | O_EXCL, file);
}

std::error_code StdioFileSteps::OpenInPlace(const NativePath& path, std::unique_ptr<File>& file) {
  return Open(path, O_WRONLY | O_CREAT | O_TRUNC, file);
}

// Loops because a write may take only part of the bytes. On Windows each call is capped at 1 GiB
// so that the count fits the unsigned parameter. On POSIX a call cut short by a signal is
// repeated.
std::error_code StdioFileSteps::Write(File& file, std::string_view bytes) {
  const int descriptor = static_cast<Descriptor&>(file).Get();
  while (!bytes.empty()) {
    errno = 0;
#ifdef _WIN32
    const int written =
        ::_write(descriptor, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30)));
#else
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
#endif
    if (written < 0) return LastError();
    // Nothing written and no error: a full disk by another name.
    if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// No buffer is kept in user space, so this pushes the written bytes from the system to the disk.
std::error_code StdioFileSteps::Flush(File& file) {
  errno = 0;
#ifdef _WIN32
  const bool flushed = ::_commit(static_cast<Descriptor&>(file).Get()) == 0;
#else
  const bool flushed = ::fsync(static_cast<Descriptor&>(file).Get()) == 0;
#endif
  return flushed ? std::error_code() : LastError();
}

std::error_code StdioFileSteps::Close(File& file) {
  errno = 0;
  // The descriptor is gone whatever the answer.
  const int result = CloseDescriptor(static_cast<Descriptor&>(file).Release());
#ifndef _WIN32
  // The descriptor is already released, so there is no close to repeat, and an interrupted close
  // is reported as success.
  if (result != 0 && errno == EINTR) return {};
#endif
  return result == 0 ? std::error_code() : LastError();
}

// Copies only the permission bits, following links on both sides. If reading `from` fails, `to` is
// left untouched.
std::error_code StdioFileSteps::KeepAttributes(const NativePath& from, const NativePath& to) {
  std::error_code error;
  const fs::file_status status = fs::status(from, error);
  if (!error) fs::permissions(to, status.permissions(), error);
  return error;
}

std::error_code StdioFileSteps::Replace(const NativePath& from, const NativePath& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return error;
}

std::error_code StdioFileSteps::Remove(const NativePath& path) {
  std::error_code error;
  fs::remove(path, error);
  return error;
}

// A function-local static: one shared instance, built on the first call.
StdioFileSteps& StdioFileSteps::System() {
  static StdioFileSteps steps;
  return steps;
}

}  // namespace marbelo
