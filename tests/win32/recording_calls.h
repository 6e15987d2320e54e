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
#include <string>
#include <vector>

#include "core/native_path.h"
#include "win32/win32_calls.h"

namespace marbelo::test {

struct Call {
  std::string name;
  std::wstring path;  // or the path of the handle it was made on
  std::wstring to;    // MoveFileExW's second path
  DWORD access = 0, share = 0, disposition = 0, flags = 0;
  DWORD size = 0;     // WriteFile's count
  std::wstring dacl;  // the access list SetSecurityInfo was given (SDDL)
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

  // Paths that start with `shown` reach the system starting with `real`.
  void Redirect(std::wstring shown, std::wstring real) {
    shown_ = std::move(shown);
    real_ = std::move(real);
  }

  HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override {
    Call call{"CreateFileW", path, L"", access, share, disposition, flags};
    if (Failed(call)) return INVALID_HANDLE_VALUE;
    const HANDLE handle = SystemCalls::CreateFileW(Real(path).c_str(), access, share, disposition, flags);
    const DWORD error = ::GetLastError();
    if (handle != INVALID_HANDLE_VALUE) handles_[handle] = path;
    ::SetLastError(error);
    return handle;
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
    if (answer == securityOf.end()) return SystemCalls::GetSecurityInfo(file, what, descriptor);
    return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(answer->second.c_str(), SDDL_REVISION_1, &descriptor,
                                                                  nullptr)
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
        !::ConvertSecurityDescriptorToStringSecurityDescriptorW(&descriptor, SDDL_REVISION_1,
                                                                DACL_SECURITY_INFORMATION, &text, nullptr)) {
      return L"(unreadable)";
    }
    std::wstring copy = text;
    ::LocalFree(text);
    return copy;
  }

  std::map<HANDLE, std::wstring> handles_;
  std::wstring shown_, real_;
};

}  // namespace marbelo::test
