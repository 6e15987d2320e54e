#include "win32_calls.h"

#include <aclapi.h>

namespace marbelo::win {

HANDLE SystemCalls::CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return ::CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
}

BOOL SystemCalls::WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD& written) {
  return ::WriteFile(file, bytes, size, &written, nullptr);
}

BOOL SystemCalls::FlushFileBuffers(HANDLE file) { return ::FlushFileBuffers(file); }

DWORD SystemCalls::GetFileType(HANDLE file) { return ::GetFileType(file); }

DWORD SystemCalls::GetFileAttributesW(const wchar_t* path) { return ::GetFileAttributesW(path); }

BOOL SystemCalls::GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) {
  return ::GetFileInformationByHandle(file, &information);
}

BOOL SystemCalls::SetFileInformationByHandle(HANDLE file, FILE_BASIC_INFO& information) {
  return ::SetFileInformationByHandle(file, FileBasicInfo, &information, sizeof information);
}

DWORD SystemCalls::GetFinalPathNameByHandleW(HANDLE file, wchar_t* path, DWORD size, DWORD flags) {
  return ::GetFinalPathNameByHandleW(file, path, size, flags);
}

BOOL SystemCalls::MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
  return ::MoveFileExW(from, to, flags);
}

BOOL SystemCalls::DeleteFileW(const wchar_t* path) { return ::DeleteFileW(path); }

DWORD SystemCalls::GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR& descriptor) {
  descriptor = nullptr;
  return ::GetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr, &descriptor);
}

DWORD SystemCalls::SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PSID group, PACL dacl) {
  return ::SetSecurityInfo(file, SE_FILE_OBJECT, what, owner, group, dacl, nullptr);
}

SystemCalls& SystemCalls::Real() {
  static SystemCalls calls;
  return calls;
}

}  // namespace marbelo::win
