#include "file_steps.h"

#include <algorithm>
#include <utility>

#include "error_text.h"
#include "handles.h"

namespace marbelo::win {
namespace {

// What a replaced page keeps beside its content; read-only is refused before.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class HandleFile final : public FileSteps::File {
 public:
  explicit HandleFile(UniqueFile owned) : handle(std::move(owned)) {}
  UniqueFile handle;
};

UniqueFile& HandleOf(FileSteps::File& file) { return static_cast<HandleFile&>(file).handle; }

std::wstring FullPath(const NativePath& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

bool IsDeviceForm(std::wstring_view full) {
  // \\.\C:\... is a drive written the device way: still files.
  return full.starts_with(L"\\\\.\\") && !(full.size() > 5 && full[5] == L':');
}

std::error_code Opened(HANDLE handle, std::unique_ptr<FileSteps::File>& file) {
  UniqueFile owned(handle);
  if (!owned.valid()) return LastSystemError();
  file = std::make_unique<HandleFile>(std::move(owned));
  return {};
}

std::error_code Done(BOOL ok) { return ok ? std::error_code() : LastSystemError(); }

}  // namespace

std::wstring LongPath(const NativePath& path) {
  const std::wstring full = FullPath(path);
  if (full.starts_with(L"\\\\?\\") || IsDeviceForm(full)) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool IsDevicePath(const NativePath& path) { return IsDeviceForm(FullPath(path)); }

std::error_code Win32FileSteps::FollowLink(const NativePath& path, Target& target) {
  UniqueFile linked(::CreateFileW(LongPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!linked.valid()) {
    // Nothing at the other end: creating the page through the link makes it there.
    target = {TargetKind::Unresolved, path};
    return {};
  }
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(linked.get(), name.data(), static_cast<DWORD>(name.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return LastSystemError();
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(linked.get(), &information)) return LastSystemError();
  const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  target = {folder ? TargetKind::Folder : TargetKind::RegularFile, name};
  return {};
}

DWORD Win32FileSteps::Attributes(const NativePath& path) { return ::GetFileAttributesW(LongPath(path).c_str()); }

std::error_code Win32FileSteps::Inspect(const NativePath& path, Target& target) {
  if (IsDevicePath(path)) {
    target = {TargetKind::Special, path};
    return {};
  }
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    // A missing folder is the create step's to name.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return SystemError(code);
    target = {TargetKind::Missing, path};
    return {};
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FollowLink(path, target);
  target = {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TargetKind::Folder : TargetKind::RegularFile, path};
  return {};
}

std::error_code Win32FileSteps::CheckReplaceable(const NativePath& path) {
  const std::wstring name = LongPath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastSystemError();
  // Refused as the rename over it would be, whoever runs the program.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return SystemError(ERROR_ACCESS_DENIED);
  // Writing it and renaming over it: refused while another program holds it without sharing them.
  UniqueFile probe(::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  return probe.valid() ? std::error_code() : LastSystemError();
}

std::error_code Win32FileSteps::CreateNew(const NativePath& path, std::unique_ptr<File>& file) {
  // Deletable while open, so that an interrupted run can take it away.
  return Opened(::CreateFileW(LongPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

std::error_code Win32FileSteps::OpenInPlace(const NativePath& path, std::unique_ptr<File>& file) {
  // A device or a pipe is opened as it stands; a file is made or emptied.
  // A device is opened by the name it was given: the system takes "CON" as the console, "\\.\CON" not everywhere.
  const bool device = IsDevicePath(path);
  return Opened(::CreateFileW(device ? path.c_str() : LongPath(path).c_str(), GENERIC_WRITE,
                              device ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ, nullptr,
                              device ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                file);
}

std::error_code Win32FileSteps::Write(File& file, std::string_view bytes) {
  // WriteFile takes at most 4 GB a call.
  constexpr std::size_t kMostBytes = 1u << 30;
  const HANDLE handle = HandleOf(file).get();
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min(kMostBytes, bytes.size()));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return LastSystemError();
    if (written == 0) return SystemError(ERROR_DISK_FULL);
    bytes.remove_prefix(written);
  }
  return {};
}

std::error_code Win32FileSteps::Flush(File& file) {
  const HANDLE handle = HandleOf(file).get();
  // Only a disk file has buffers to flush; a device answers with an error.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return {};
  return Done(::FlushFileBuffers(handle));
}

std::error_code Win32FileSteps::Close(File& file) { return Done(HandleOf(file).close()); }

std::error_code Win32FileSteps::KeepAttributes(const NativePath& from, const NativePath& to) {
  const DWORD attributes = ::GetFileAttributesW(LongPath(from).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastSystemError();
  const DWORD kept = attributes & kKeptAttributes;
  return Done(::SetFileAttributesW(LongPath(to).c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL));
}

std::error_code Win32FileSteps::Replace(const NativePath& from, const NativePath& to) {
  return Done(::MoveFileExW(LongPath(from).c_str(), LongPath(to).c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

std::error_code Win32FileSteps::Remove(const NativePath& path) { return Done(::DeleteFileW(LongPath(path).c_str())); }

Win32FileSteps& Win32FileSteps::System() {
  static Win32FileSteps steps;
  return steps;
}

}  // namespace marbelo::win
