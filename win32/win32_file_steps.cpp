#include "win32_file_steps.h"

#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/page_file.h"
#include "error_text.h"
#include "handles.h"

namespace marbelo::win {
namespace {

// What a replaced page keeps beside its content; read-only is refused before.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// What CREATE_ALWAYS must be given of an existing file's attributes, or it refuses to empty it.
constexpr DWORD kAttributesToRepeat = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class HandleFile final : public FileSteps::File {
 public:
  HandleFile(UniqueFile owned, std::wstring at) : handle(std::move(owned)), path(std::move(at)) {}
  UniqueFile handle;
  std::wstring path;  // the long path it was opened by
};

class HeldFolder final : public FileSteps::Folder {
 public:
  HeldFolder(UniqueFile owned, std::wstring at) : handle(std::move(owned)), path(std::move(at)) {}
  UniqueFile handle;  // shares no delete: the folder cannot be renamed or removed while held
  std::wstring path;  // long, with its closing backslash
};

HandleFile& Of(FileSteps::File& file) { return static_cast<HandleFile&>(file); }

std::wstring FullPath(const NativePath& path) {
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

// \\.\C:\... is a drive written the device way: still files.
bool IsDriveDeviceForm(std::wstring_view full) { return full.starts_with(L"\\\\.\\") && full.size() > 5 && full[5] == L':'; }

bool IsDeviceForm(std::wstring_view full) { return full.starts_with(L"\\\\.\\") && !IsDriveDeviceForm(full); }

std::error_code Opened(HANDLE handle, std::wstring path, std::unique_ptr<FileSteps::File>& file) {
  UniqueFile owned(handle);
  if (!owned.valid()) return LastSystemError();
  file = std::make_unique<HandleFile>(std::move(owned), std::move(path));
  return {};
}

std::error_code Done(BOOL ok) { return ok ? std::error_code() : LastSystemError(); }

std::string Why(DWORD code) { return std::string(WithoutClosingStop(SystemErrorText(code))); }

std::string SidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return "an account the system cannot name";
  const UniqueLocalMemory held(text);
  return PathToUtf8(text);
}

bool SameSid(PSID one, PSID other) { return one && other && ::EqualSid(one, other); }

bool SameAcl(const ACL* one, const ACL* other) {
  if (!one || !other) return one == other;
  return one->AclSize == other->AclSize && std::memcmp(one, other, one->AclSize) == 0;
}

// The parts of a descriptor the system made, freed with it.
struct Security {
  UniqueLocalMemory held;
  PSID owner = nullptr;
  PSID group = nullptr;
  PACL dacl = nullptr;
  BOOL daclPresent = FALSE;
  bool daclProtected = false;
};

DWORD ReadSecurity(SystemCalls& calls, HANDLE file, SECURITY_INFORMATION what, Security& security) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD code = calls.GetSecurityInfo(file, what, descriptor);
  security.held.reset(descriptor);
  if (code != ERROR_SUCCESS) return code;
  BOOL defaulted = FALSE;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!::GetSecurityDescriptorOwner(descriptor, &security.owner, &defaulted) ||
      !::GetSecurityDescriptorGroup(descriptor, &security.group, &defaulted) ||
      !::GetSecurityDescriptorDacl(descriptor, &security.daclPresent, &security.dacl, &defaulted) ||
      !::GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    return ::GetLastError();
  }
  security.daclProtected = (control & SE_DACL_PROTECTED) != 0;
  return ERROR_SUCCESS;
}

}  // namespace

std::wstring LongPath(const NativePath& path) {
  if (path.starts_with(L"\\\\?\\")) return path;
  const std::wstring full = FullPath(path);
  if (full.starts_with(L"\\\\?\\") || IsDeviceForm(full)) return full;
  if (IsDriveDeviceForm(full)) return L"\\\\?\\" + full.substr(4);
  // \\server\share\... : the long form names the server once, after UNC.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool IsDevicePath(const NativePath& path) { return IsDeviceForm(FullPath(path)); }

NativePath Win32FileSteps::PathIn(const Folder& folder, const NativePath& name) {
  return static_cast<const HeldFolder&>(folder).path + name;
}

std::error_code Win32FileSteps::FollowLink(const NativePath& link, Target& target) {
  UniqueFile linked(calls_.CreateFileW(LongPath(link).c_str(), 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  if (!linked.valid()) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return SystemError(code);
    // Nothing at the other end: creating the page through the link makes it there.
    target = {TargetKind::Unresolved, link};
    return {};
  }
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = calls_.GetFinalPathNameByHandleW(linked.get(), name.data(), static_cast<DWORD>(name.size()),
                                                          FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return LastSystemError();
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!calls_.GetFileInformationByHandle(linked.get(), information)) return LastSystemError();
  const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  target = {folder ? TargetKind::Folder : TargetKind::RegularFile, name};
  return {};
}

std::error_code Win32FileSteps::Inspect(const NativePath& path, Target& target) {
  if (IsDevicePath(path)) {
    target = {TargetKind::Special, path};
    return {};
  }
  const DWORD attributes = calls_.GetFileAttributesW(LongPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    // A missing folder is the folder step's to name.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return SystemError(code);
    target = {TargetKind::Missing, path};
    return {};
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FollowLink(path, target);
  target = {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TargetKind::Folder : TargetKind::RegularFile, path};
  return {};
}

std::error_code Win32FileSteps::OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) {
  // A device is opened by the name it was given: the system takes "CON" as the console, "\\.\CON" not everywhere.
  if (IsDevicePath(path)) {
    return Opened(calls_.CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL),
                  path, file);
  }
  // A link to nothing: the system makes the file it names.
  std::wstring name = LongPath(path);
  const HANDLE handle = calls_.CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  return Opened(handle, std::move(name), file);
}

std::error_code Win32FileSteps::OpenDescriptor(int, std::unique_ptr<File>&) { return SystemError(ERROR_NOT_SUPPORTED); }

std::error_code Win32FileSteps::OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) {
  // GetFullPathName gives "C:" the drive's current folder, "." the process's.
  std::wstring name = LongPath(path.empty() ? NativePath(L".") : path);
  if (!name.ends_with(L'\\')) name += L'\\';
  // Listing (or, failing that, adding files) is access that the system
  // weighs against other programs' opens: without delete sharing, their
  // renames and removals of the folder are refused while it is held.
  UniqueFile held(calls_.CreateFileW(name.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  if (!held.valid() && ::GetLastError() == ERROR_ACCESS_DENIED) {
    held = UniqueFile(calls_.CreateFileW(name.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
  }
  if (!held.valid()) {
    const DWORD code = ::GetLastError();
    // The folder is a part of the page's path: missing, the path is not found.
    return SystemError(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
  }
  folder = std::make_unique<HeldFolder>(std::move(held), std::move(name));
  return {};
}

std::error_code Win32FileSteps::CheckNewFiles(Folder&) { return {}; }

void Win32FileSteps::RemoveLeftTemporaries(Folder&) {}

std::error_code Win32FileSteps::CheckReplaceable(Folder& folder, const NativePath& name) {
  const std::wstring path = PathIn(folder, name);
  const DWORD attributes = calls_.GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastSystemError();
  // Refused as the rename over it would be, whoever runs the program.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return SystemError(ERROR_ACCESS_DENIED);
  // Writing it and renaming over it: refused while another program holds it without sharing them.
  const UniqueFile probe(
      calls_.CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
  return probe.valid() ? std::error_code() : LastSystemError();
}

std::error_code Win32FileSteps::CreateUnnamed(Folder&, std::unique_ptr<File>&) { return SystemError(ERROR_NOT_SUPPORTED); }

std::error_code Win32FileSteps::CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  // Hidden until KeepAttributes gives it the page's own attributes; shared
  // for deleting only, so that an interrupted run can take it away while
  // it is open and no other program writes it; its access list is given
  // the old page's through this handle.
  std::wstring path = PathIn(folder, name);
  const HANDLE handle =
      calls_.CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC, FILE_SHARE_DELETE, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
  return Opened(handle, std::move(path), file);
}

std::error_code Win32FileSteps::OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  std::wstring path = PathIn(folder, name);
  const DWORD attributes = calls_.GetFileAttributesW(path.c_str());
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
  // A hidden or system page is emptied only when CREATE_ALWAYS repeats those attributes.
  const DWORD flags = (kept & kAttributesToRepeat) != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  const HANDLE handle = calls_.CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, flags);
  return Opened(handle, std::move(path), file);
}

std::error_code Win32FileSteps::Write(File& file, std::string_view bytes) {
  const HANDLE handle = Of(file).handle.get();
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min(kMostBytesAWrite, bytes.size()));
    DWORD written = 0;
    if (!calls_.WriteFile(handle, bytes.data(), chunk, written)) return LastSystemError();
    // Nothing written and no error: a full disk by another name.
    if (written == 0) return SystemError(ERROR_DISK_FULL);
    bytes.remove_prefix(std::min<std::size_t>(written, bytes.size()));
  }
  return {};
}

std::error_code Win32FileSteps::KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                               std::vector<std::string>& notKept) {
  const std::wstring path = PathIn(folder, name);
  UniqueFile old(calls_.CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, 0));
  DWORD refused = old.valid() ? ERROR_SUCCESS : ::GetLastError();
  // A page whose access list the process may not read still has its attributes read.
  const bool readsSecurity = refused != ERROR_ACCESS_DENIED;
  if (!readsSecurity) {
    old = UniqueFile(calls_.CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, 0));
    refused = old.valid() ? ERROR_SUCCESS : ::GetLastError();
  }
  if (refused != ERROR_SUCCESS && refused != ERROR_FILE_NOT_FOUND) return SystemError(refused);
  DWORD attributes = 0;
  if (old.valid()) {
    BY_HANDLE_FILE_INFORMATION was{};
    if (!calls_.GetFileInformationByHandle(old.get(), was)) return LastSystemError();
    attributes = was.dwFileAttributes & kKeptAttributes;
    if (!readsSecurity) {
      notKept.push_back("the new page does not keep the old page's access list: " + Why(ERROR_ACCESS_DENIED));
    }
  }
  // Removed meanwhile by another program, the page is a new one: not
  // hidden as the temporary file was. Archive in any case: the content is
  // new, as any write of it would have said.
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes | FILE_ATTRIBUTE_ARCHIVE;
  if (!calls_.SetFileInformationByHandle(Of(file).handle.get(), basic)) return LastSystemError();
  if (old.valid() && readsSecurity) KeepSecurity(old.get(), file, notKept);
  return {};
}

// The old page's access list, owner and group onto the new one where they
// differ; what the system refuses is said, not a failure. An access list
// the new file already has is not set again: Wine maps one set onto the
// Unix permission bits, and a list it reported for a file of mode 0644
// comes back as 0775.
void Win32FileSteps::KeepSecurity(HANDLE from, File& to, std::vector<std::string>& notKept) {
  constexpr SECURITY_INFORMATION kAll =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  const HANDLE now = Of(to).handle.get();
  Security was, is;
  DWORD code = ReadSecurity(calls_, from, kAll, was);
  if (code == ERROR_SUCCESS) code = ReadSecurity(calls_, now, kAll, is);
  if (code != ERROR_SUCCESS) {
    notKept.push_back("the new page does not keep the old page's access list, owner and group: " + Why(code));
    return;
  }
  const bool sameList = was.daclPresent == is.daclPresent && was.daclProtected == is.daclProtected &&
                        (!was.daclPresent || SameAcl(was.dacl, is.dacl));
  if (!sameList) {
    // Unprotected, the list takes the folder's inherited entries afresh, as the old page's did.
    const SECURITY_INFORMATION list =
        DACL_SECURITY_INFORMATION |
        (was.daclProtected ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    code = calls_.SetSecurityInfo(now, list, nullptr, nullptr, was.daclPresent ? was.dacl : nullptr);
    if (code != ERROR_SUCCESS) notKept.push_back("the new page does not keep the old page's access list: " + Why(code));
  }

  const bool owner = was.owner && !SameSid(was.owner, is.owner);
  const bool group = was.group && !SameSid(was.group, is.group);
  if (!owner && !group) return;
  // The page's own handle may not change its owner: asked for at its
  // creation, that right could have refused the temporary file itself.
  const UniqueFile owning(calls_.CreateFileW(Of(to).path.c_str(), WRITE_OWNER, kShareAll, OPEN_EXISTING, 0));
  code = owning.valid() ? ERROR_SUCCESS : ::GetLastError();
  if (code == ERROR_SUCCESS) {
    code = calls_.SetSecurityInfo(owning.get(),
                                  (owner ? OWNER_SECURITY_INFORMATION : 0) | (group ? GROUP_SECURITY_INFORMATION : 0),
                                  owner ? was.owner : nullptr, group ? was.group : nullptr, nullptr);
  }
  if (code == ERROR_SUCCESS) return;
  if (owner) {
    notKept.push_back("the new page belongs to " + SidText(is.owner) + ", not to the old page's owner (" +
                      SidText(was.owner) + "): " + Why(code));
  }
  if (group) {
    notKept.push_back("the new page's group is " + SidText(is.group) + ", not the old page's (" + SidText(was.group) +
                      "): " + Why(code));
  }
}

std::error_code Win32FileSteps::Flush(File& file) {
  const HANDLE handle = Of(file).handle.get();
  // Only a disk file has buffers to flush; a device answers with an error.
  if (calls_.GetFileType(handle) != FILE_TYPE_DISK) return {};
  return Done(calls_.FlushFileBuffers(handle));
}

std::error_code Win32FileSteps::Link(Folder&, File&, const NativePath&) { return SystemError(ERROR_NOT_SUPPORTED); }

std::error_code Win32FileSteps::Keep(File&) { return {}; }

std::error_code Win32FileSteps::Close(File& file) { return Done(Of(file).handle.close()); }

std::error_code Win32FileSteps::Replace(Folder& folder, const NativePath& from, const NativePath& to) {
  return Done(calls_.MoveFileExW(PathIn(folder, from).c_str(), PathIn(folder, to).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

std::error_code Win32FileSteps::FlushFolder(Folder&) { return {}; }

std::error_code Win32FileSteps::Remove(Folder& folder, const NativePath& name) {
  return Done(calls_.DeleteFileW(PathIn(folder, name).c_str()));
}

Win32FileSteps& Win32FileSteps::System() {
  static Win32FileSteps steps;
  return steps;
}

}  // namespace marbelo::win
