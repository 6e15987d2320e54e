#include "win32_file_steps.h"

#include <sddl.h>

#include <algorithm>
#include <utility>

#include "access_list.h"
#include "core/page_file/page_file.h"
#include "device_names.h"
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
constexpr SECURITY_INFORMATION kOwnerGroupList =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

class HandleFile final : public FileSteps::File {
 public:
  HandleFile(UniqueFile owned, std::wstring at) : handle(std::move(owned)), path(std::move(at)) {}
  UniqueFile handle;
  std::wstring path;  // the long path it was opened by
  // A temporary file's right to be given another owner, opened through it
  // before it was to be deleted (no file pending deletion opens again), or
  // why the system refused it.
  UniqueFile owning{INVALID_HANDLE_VALUE};
  DWORD owningRefused = ERROR_SUCCESS;
};

class HeldFolder final : public FileSteps::Folder {
 public:
  HeldFolder(UniqueFile owned, std::wstring at) : handle(std::move(owned)), path(std::move(at)) {}
  UniqueFile handle;  // shares no delete: the folder cannot be renamed or removed while held
  std::wstring path;  // long, with its closing backslash
  // The page a save into it replaces, once CheckReplaceable has found it
  // replaceable: its temporary file takes the page's access list.
  std::wstring replacing;
};

HandleFile& Of(FileSteps::File& file) { return static_cast<HandleFile&>(file); }
HeldFolder& Of(FileSteps::Folder& folder) { return static_cast<HeldFolder&>(folder); }

bool IsLongForm(std::wstring_view path) { return path.starts_with(L"\\\\?\\"); }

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
bool IsDriveDeviceForm(std::wstring_view full) {
  return full.starts_with(L"\\\\.\\") && full.size() > 5 && full[5] == L':';
}

bool IsDeviceForm(std::wstring_view full) { return full.starts_with(L"\\\\.\\") && !IsDriveDeviceForm(full); }

// A full path, as GetFullPathNameW gives it, in the long form, taken as it is from then on.
std::wstring LongForm(const std::wstring& full) {
  if (IsLongForm(full) || IsDeviceForm(full)) return full;
  if (IsDriveDeviceForm(full)) return L"\\\\?\\" + full.substr(4);
  // \\server\share\... : the long form names the server once, after UNC.
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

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

// The parts of a descriptor the system made, freed with it.
struct Security {
  UniqueLocalMemory held;
  PSID owner = nullptr;
  PSID group = nullptr;
  PACL dacl = nullptr;
  BOOL daclPresent = FALSE;
  SECURITY_DESCRIPTOR_CONTROL control = 0;

  bool Protected() const { return (control & SE_DACL_PROTECTED) != 0; }
  // What the list lets each account do, and whether it takes the folder's entries afresh.
  bool SameListAs(const Security& other) const {
    return Protected() == other.Protected() &&
           SameAccess(daclPresent ? dacl : nullptr, other.daclPresent ? other.dacl : nullptr);
  }
};

DWORD ReadSecurity(SystemCalls& calls, HANDLE file, SECURITY_INFORMATION what, Security& security) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD code = calls.GetSecurityInfo(file, what, descriptor);
  security.held.reset(descriptor);
  if (code != ERROR_SUCCESS) return code;
  BOOL defaulted = FALSE;
  DWORD revision = 0;
  if (!::GetSecurityDescriptorOwner(descriptor, &security.owner, &defaulted) ||
      !::GetSecurityDescriptorGroup(descriptor, &security.group, &defaulted) ||
      !::GetSecurityDescriptorDacl(descriptor, &security.daclPresent, &security.dacl, &defaulted) ||
      !::GetSecurityDescriptorControl(descriptor, &security.control, &revision)) {
    return ::GetLastError();
  }
  return ERROR_SUCCESS;
}

// Gives `to` the access list `was` describes, entry for entry, with its
// protection and its entries inherited from the folder as they are: an
// exact copy, which works in no entry of the folder's that the old list
// did not have (SetSecurityInfo may: Wine's adds every entry its folder
// passes on, whatever the flags say).
DWORD CopyList(SystemCalls& calls, HANDLE to, const Security& was) {
  SECURITY_DESCRIPTOR descriptor{};
  constexpr SECURITY_DESCRIPTOR_CONTROL kCopied = SE_DACL_PROTECTED | SE_DACL_AUTO_INHERITED;
  if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, was.daclPresent, was.daclPresent ? was.dacl : nullptr, FALSE) ||
      !::SetSecurityDescriptorControl(&descriptor, kCopied, was.control & kCopied)) {
    return ::GetLastError();
  }
  const SECURITY_INFORMATION list =
      DACL_SECURITY_INFORMATION |
      (was.Protected() ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
  return calls.SetKernelObjectSecurity(to, list, &descriptor) ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

std::wstring LongPath(const NativePath& path) {
  // Taken as it is written, as the system takes it.
  if (IsLongForm(path)) return path;
  return LongForm(FullPath(path));
}

bool IsDevicePath(const NativePath& path) { return !IsLongForm(path) && IsDeviceForm(FullPath(path)); }

NativePath Win32FileSteps::PathIn(const Folder& folder, const NativePath& name) {
  return static_cast<const HeldFolder&>(folder).path + name;
}

std::error_code Win32FileSteps::FollowLink(const NativePath& link, Target& target) {
  UniqueFile linked(calls_.CreateFileW(link.c_str(), 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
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
  // The path as the system takes it, worked out once: its trailing dots
  // and blanks go, "." and ".." are followed, and every later step names
  // the same file by that one long form, taken as it is.
  std::wstring page = path;
  if (!IsLongForm(path)) {
    if (const std::error_code device = DeviceNamedAsAFile(NameOf(path))) return device;
    const std::wstring full = FullPath(path);
    if (IsDeviceForm(full)) {
      target = {TargetKind::Special, path};
      return {};
    }
    page = LongForm(full);
  }
  const DWORD attributes = calls_.GetFileAttributesW(page.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    // A missing folder is the folder step's to name.
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return SystemError(code);
    target = {TargetKind::Missing, page};
    return {};
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FollowLink(page, target);
  target = {(attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? TargetKind::Folder : TargetKind::RegularFile, page};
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
  const HANDLE handle =
      calls_.CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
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
    held = UniqueFile(calls_.CreateFileW(name.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS));
  }
  if (!held.valid()) {
    const DWORD code = ::GetLastError();
    // The folder is a part of the page's path: missing, the path is not found.
    return SystemError(code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code);
  }
  folder = std::make_unique<HeldFolder>(std::move(held), std::move(name));
  return {};
}

std::error_code Win32FileSteps::CheckNewFiles(Folder& folder) {
  const HANDLE held = Of(folder).handle.get();
  DWORD flags = 0;
  if (calls_.GetVolumeInformationByHandleW(held, flags) && (flags & FILE_READ_ONLY_VOLUME) != 0) {
    return SystemError(ERROR_WRITE_PROTECT);
  }
  // Whether the user may add a file to it, as the folder's own access list
  // says: asked of the folder itself, through the handle that holds it.
  const UniqueFile adding(
      calls_.ReOpenFile(held, FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_FLAG_BACKUP_SEMANTICS));
  if (!adding.valid()) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT) return SystemError(code);
  }
  // A Windows folder has no append-only flag.
  return {};
}

// A temporary file is pending deletion while its save writes it, so the
// system takes it away however that run ends; one is left only where the
// system itself ended before it could (a power cut, a crash of the
// system, or under Wine a folder a Linux program moved meanwhile) or where
// the run ended between Keep and the rename. One that no save holds is
// removed here: a save holds its own without sharing it for anything but
// deletion, all but in the moment between its close and its rename.
void Win32FileSteps::RemoveLeftTemporaries(Folder& folder) {
  std::vector<std::wstring> names;
  if (calls_.FindFiles(PathIn(folder, L".marbelo-*.tmp").c_str(), names) != ERROR_SUCCESS) return;
  for (const std::wstring& name : names) {
    if (!IsTemporaryName(name)) continue;
    const UniqueFile left(
        calls_.CreateFileW(PathIn(folder, name).c_str(), DELETE, 0, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
    if (left.valid()) calls_.SetFileDisposition(left.get(), true);
  }
}

std::error_code Win32FileSteps::CheckReplaceable(Folder& folder, const NativePath& name) {
  const std::wstring path = PathIn(folder, name);
  const DWORD attributes = calls_.GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastSystemError();
  // Refused as the rename over it would be, whoever runs the program.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return SystemError(ERROR_ACCESS_DENIED);
  // Writing it and renaming over it: refused while another program holds it without sharing them.
  const UniqueFile probe(
      calls_.CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
  if (!probe.valid()) return LastSystemError();
  Of(folder).replacing = name;
  return {};
}

std::error_code Win32FileSteps::CreateUnnamed(Folder&, std::unique_ptr<File>&) {
  return SystemError(ERROR_NOT_SUPPORTED);
}

std::error_code Win32FileSteps::CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) {
  // Hidden until KeepAttributes gives it the page's own attributes; shared
  // for deleting only, so that no other program writes it and a console
  // event's handler can still remove it; its access list and its attributes
  // are given through this handle.
  std::wstring path = PathIn(folder, name);
  UniqueFile made(calls_.CreateFileW(path.c_str(), GENERIC_WRITE | WRITE_DAC | DELETE, FILE_SHARE_DELETE, CREATE_NEW,
                                     FILE_ATTRIBUTE_HIDDEN));
  if (!made.valid()) return LastSystemError();
  auto temporary = std::make_unique<HandleFile>(std::move(made), path);
  // Asked for at its creation, the right to change its owner could have
  // refused the file itself; asked for later by its path, it would be
  // refused, as the file is then pending deletion.
  temporary->owning = UniqueFile(calls_.ReOpenFile(temporary->handle.get(), WRITE_OWNER, kShareAll, 0));
  if (!temporary->owning.valid()) temporary->owningRefused = ::GetLastError();
  // Deleted when its last handle is closed, however the process ends,
  // until Keep says otherwise just before it takes the page's place.
  if (!calls_.SetFileDisposition(temporary->handle.get(), true)) {
    const std::error_code refused = LastSystemError();
    temporary.reset();
    calls_.DeleteFileW(path.c_str());
    return refused;
  }
  // Never more open than the page it becomes: where the folder gives a
  // new file another access list than the page's, the page's is given to
  // it before a byte is written. What this cannot do KeepAttributes does
  // again, and says.
  const std::wstring& page = Of(folder).replacing;
  if (!page.empty()) {
    const UniqueFile old(calls_.CreateFileW(PathIn(folder, page).c_str(), READ_CONTROL, kShareAll, OPEN_EXISTING, 0));
    Security was, is;
    if (old.valid() && ReadSecurity(calls_, old.get(), DACL_SECURITY_INFORMATION, was) == ERROR_SUCCESS &&
        ReadSecurity(calls_, temporary->handle.get(), DACL_SECURITY_INFORMATION, is) == ERROR_SUCCESS &&
        !was.SameListAs(is)) {
      CopyList(calls_, temporary->handle.get(), was);
    }
  }
  file = std::move(temporary);
  return {};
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
// differ; what the system refuses is said, not a failure. A list that
// already means what the old one does is not set again: Wine maps every
// list it is given onto the Unix permission bits, and gives the group
// whatever the list gives the user (the list it reports for a file of
// mode 0644 comes back as 0775).
void Win32FileSteps::KeepSecurity(HANDLE from, File& to, std::vector<std::string>& notKept) {
  HandleFile& now = Of(to);
  Security was, is;
  DWORD code = ReadSecurity(calls_, from, kOwnerGroupList, was);
  if (code == ERROR_SUCCESS) code = ReadSecurity(calls_, now.handle.get(), kOwnerGroupList, is);
  if (code != ERROR_SUCCESS) {
    notKept.push_back("the new page does not keep the old page's access list, owner and group: " + Why(code));
    return;
  }
  if (!was.SameListAs(is)) {
    code = CopyList(calls_, now.handle.get(), was);
    if (code != ERROR_SUCCESS) notKept.push_back("the new page does not keep the old page's access list: " + Why(code));
  }

  const bool owner = was.owner && !SameSid(was.owner, is.owner);
  const bool group = was.group && !SameSid(was.group, is.group);
  if (!owner && !group) return;
  code = now.owning.valid() ? ERROR_SUCCESS : now.owningRefused;
  if (code == ERROR_SUCCESS) {
    code = calls_.SetSecurityInfo(now.owning.get(),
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

std::error_code Win32FileSteps::Keep(File& file) {
  return Done(calls_.SetFileDisposition(Of(file).handle.get(), false));
}

std::error_code Win32FileSteps::Close(File& file) {
  HandleFile& closing = Of(file);
  closing.owning.close();
  return Done(closing.handle.close());
}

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
