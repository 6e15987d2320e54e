#pragma once
// The system's calls as the page file steps make them, written down one by
// one with the flags and paths they were given, passed on to the system,
// except that a test may have one answer otherwise: fail with a code, take
// fewer bytes than asked, report a descriptor of its own. Paths under a
// name the test chooses (a share's \\?\UNC\server\share\) reach the system
// under a real folder instead.
#include <windows.h>

#include <sddl.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/page_file/native_path.h"
#include "tests/support/temporary_names.h"
#include "win32/win32_calls.h"

namespace marbelo::test {

struct Call {
  std::string name{};
  std::wstring path{};  // or the path of the handle it was made on
  std::wstring to{};    // MoveFileExW's second path
  DWORD access = 0, share = 0, disposition = 0, flags = 0;
  DWORD size = 0;            // WriteFile's count
  std::wstring dacl{};       // the access list SetSecurityInfo or SetKernelObjectSecurity was given (SDDL)
  bool deleted = false;      // what SetFileDisposition asked
  bool security = false;     // CreateFileW was given a security descriptor
  bool inheritable = false;  // the handle it made goes to any program started meanwhile
};

class RecordingCalls : public win::SystemCalls {
 public:
  std::vector<Call> calls;
  // Answers with this code, as the system would fail, instead of passing the call on.
  std::function<std::optional<DWORD>(const Call&)> fail = [](const Call&) { return std::nullopt; };
  // WriteFile takes at most this many bytes a call, without an error.
  std::optional<DWORD> writeAtMost;
  // WriteFile takes every byte and puts none anywhere.
  bool discardWrites = false;
  // GetSecurityInfo on a handle of this path answers with this descriptor (SDDL).
  std::map<std::wstring, std::wstring> securityOf;
  // GetSecurityInfo on a handle of a temporary file (a name of the page file's own) answers with this one.
  std::optional<std::wstring> temporarySecurity;

  // Paths that start with `shown` reach the system starting with `real`.
  void Redirect(std::wstring shown, std::wstring real) {
    shown_ = std::move(shown);
    real_ = std::move(real);
  }

  // The system's answer about the volume's flags, or this one.
  std::optional<DWORD> volumeFlags;

  HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                     PSECURITY_DESCRIPTOR security = nullptr) override {
    Call call{"CreateFileW", path, L"", access, share, disposition, flags};
    call.security = security != nullptr;
    if (Failed(call)) return INVALID_HANDLE_VALUE;
    if (PendingDeletion(path)) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    return Held(SystemCalls::CreateFileW(Real(path).c_str(), access, share, disposition, flags, security), path);
  }
  HANDLE ReOpenFile(HANDLE file, DWORD access, DWORD share, DWORD flags) override {
    Call call = On("ReOpenFile", file);
    call.access = access;
    call.share = share;
    call.flags = flags;
    if (Failed(call)) return INVALID_HANDLE_VALUE;
    if (PendingDeletion(call.path)) {
      ::SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    return Held(SystemCalls::ReOpenFile(file, access, share, flags), call.path);
  }
  BOOL SetFileDisposition(HANDLE file, bool deleted) override {
    Call call = On("SetFileDisposition", file);
    call.deleted = deleted;
    if (Failed(call)) return FALSE;
    if (!SystemCalls::SetFileDisposition(file, deleted)) return FALSE;
    if (deleted) {
      pending_.insert(call.path);
    } else {
      pending_.erase(call.path);
    }
    return TRUE;
  }
  BOOL GetVolumeInformationByHandleW(HANDLE file, DWORD& fileSystemFlags) override {
    if (Failed(On("GetVolumeInformationByHandleW", file))) return FALSE;
    if (!volumeFlags) return SystemCalls::GetVolumeInformationByHandleW(file, fileSystemFlags);
    fileSystemFlags = *volumeFlags;
    return TRUE;
  }
  DWORD FindFiles(const wchar_t* pattern, std::vector<std::wstring>& names) override {
    Call call{"FindFiles", pattern};
    calls.push_back(call);
    if (const auto code = fail(call)) return *code;
    return SystemCalls::FindFiles(Real(pattern).c_str(), names);
  }
  BOOL WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD& written) override {
    Call call = On("WriteFile", file);
    call.size = size;
    if (Failed(call)) return FALSE;
    if (discardWrites) {
      written = size;
      return TRUE;
    }
    return SystemCalls::WriteFile(file, bytes, writeAtMost ? std::min(size, *writeAtMost) : size, written);
  }
  BOOL FlushFileBuffers(HANDLE file) override {
    if (Failed(On("FlushFileBuffers", file))) return FALSE;
    return SystemCalls::FlushFileBuffers(file);
  }
  DWORD GetFileType(HANDLE file) override {
    calls.push_back(On("GetFileType", file));
    return SystemCalls::GetFileType(file);
  }
  DWORD GetFileAttributesW(const wchar_t* path) override {
    if (Failed(Call{"GetFileAttributesW", path})) return INVALID_FILE_ATTRIBUTES;
    return SystemCalls::GetFileAttributesW(Real(path).c_str());
  }
  BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) override {
    if (Failed(On("GetFileInformationByHandle", file))) return FALSE;
    return SystemCalls::GetFileInformationByHandle(file, information);
  }
  BOOL SetFileInformationByHandle(HANDLE file, FILE_BASIC_INFO& information) override {
    Call call = On("SetFileInformationByHandle", file);
    call.flags = information.FileAttributes;
    if (Failed(call)) return FALSE;
    return SystemCalls::SetFileInformationByHandle(file, information);
  }
  DWORD GetFinalPathNameByHandleW(HANDLE file, wchar_t* path, DWORD size, DWORD flags) override {
    Call call = On("GetFinalPathNameByHandleW", file);
    call.flags = flags;
    if (Failed(call)) return 0;
    return SystemCalls::GetFinalPathNameByHandleW(file, path, size, flags);
  }
  BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) override {
    Call call{"MoveFileExW", from, to};
    call.flags = flags;
    if (Failed(call)) return FALSE;
    return SystemCalls::MoveFileExW(Real(from).c_str(), Real(to).c_str(), flags);
  }
  BOOL DeleteFileW(const wchar_t* path) override {
    if (Failed(Call{"DeleteFileW", path})) return FALSE;
    return SystemCalls::DeleteFileW(Real(path).c_str());
  }
  DWORD GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR& descriptor) override {
    Call call = On("GetSecurityInfo", file);
    call.flags = what;
    descriptor = nullptr;
    calls.push_back(call);
    if (const auto code = fail(call)) return *code;
    const auto answer = securityOf.find(call.path);
    const bool temporary = temporarySecurity && IsTemporaryName(std::wstring_view(NameOf(call.path)));
    if (answer == securityOf.end() && !temporary) return SystemCalls::GetSecurityInfo(file, what, descriptor);
    const std::wstring& text = temporary ? *temporarySecurity : answer->second;
    return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &descriptor, nullptr)
               ? ERROR_SUCCESS
               : ::GetLastError();
  }
  DWORD SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PSID group, PACL dacl) override {
    Call call = On("SetSecurityInfo", file);
    call.flags = what;
    if ((what & DACL_SECURITY_INFORMATION) != 0) call.dacl = DaclText(dacl);
    calls.push_back(call);
    if (const auto code = fail(call)) return *code;
    return SystemCalls::SetSecurityInfo(file, what, owner, group, dacl);
  }
  BOOL SetKernelObjectSecurity(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor) override {
    Call call = On("SetKernelObjectSecurity", file);
    call.flags = what;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if ((what & DACL_SECURITY_INFORMATION) != 0 &&
        ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) {
      call.dacl = DaclText(present ? dacl : nullptr);
    }
    if (Failed(call)) return FALSE;
    return SystemCalls::SetKernelObjectSecurity(file, what, descriptor);
  }

  // The calls made with any of these names.
  std::vector<Call> Named(std::initializer_list<const char*> names) const {
    std::vector<Call> found;
    for (const Call& call : calls) {
      for (const char* name : names) {
        if (call.name == name) found.push_back(call);
      }
    }
    return found;
  }

 private:
  // Written down; true when the test has it fail, with the system's error set.
  bool Failed(const Call& call) {
    calls.push_back(call);
    const std::optional<DWORD> code = fail(call);
    if (code) ::SetLastError(*code);
    return code.has_value();
  }
  HANDLE Held(HANDLE handle, const std::wstring& path) {
    const DWORD error = ::GetLastError();
    if (handle != INVALID_HANDLE_VALUE) {
      handles_[handle] = path;
      // Asked of the handle itself: how it was made is below this seam.
      DWORD handleFlags = 0;
      calls.back().inheritable =
          ::GetHandleInformation(handle, &handleFlags) && (handleFlags & HANDLE_FLAG_INHERIT) != 0;
    }
    ::SetLastError(error);
    return handle;
  }
  // Pending deletion, and not yet gone: its last handle is still open.
  bool PendingDeletion(const std::wstring& path) const {
    return pending_.contains(path) &&
           SystemCalls::Real().GetFileAttributesW(Real(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  Call On(const char* name, HANDLE file) const {
    const auto found = handles_.find(file);
    return Call{name, found == handles_.end() ? L"(a handle not opened here)" : found->second};
  }
  std::wstring Real(const std::wstring& path) const {
    if (shown_.empty() || !path.starts_with(shown_)) return path;
    return real_ + path.substr(shown_.size());
  }

  static std::wstring DaclText(PACL dacl) {
    SECURITY_DESCRIPTOR descriptor{};
    wchar_t* text = nullptr;
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, dacl, FALSE) ||
        !::ConvertSecurityDescriptorToStringSecurityDescriptorW(&descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                                &text, nullptr)) {
      return L"(unreadable)";
    }
    std::wstring copy = text;
    ::LocalFree(text);
    return copy;
  }

  std::map<HANDLE, std::wstring> handles_;
  std::set<std::wstring> pending_;
  std::wstring shown_, real_;
};

}  // namespace marbelo::test
