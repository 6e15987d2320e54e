/*
 * Forwards each SystemCalls method to the Win32 function of the same name, filling in the
 * arguments the header leaves out (no template file, no OVERLAPPED, SE_FILE_OBJECT, no system
 * access list) and turning pointer outputs into references. FindFiles alone does more: it drives
 * FindFirstFileW and FindNextFileW itself and folds their end-of-listing codes into success. Real
 * returns the one shared instance that stands for the system.
 */
#include "win32_calls.h"

#include <aclapi.h>

namespace marbelo::win {

HANDLE SystemCalls::CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                                PSECURITY_DESCRIPTOR security) {
  // The structure lives only for this call; with a null descriptor no attributes are passed at
  // all, rather than an empty set.
  SECURITY_ATTRIBUTES attributes{sizeof attributes, security, FALSE};
  return ::CreateFileW(path, access, share, security ? &attributes : nullptr, disposition, flags, nullptr);
}

HANDLE SystemCalls::ReOpenFile(HANDLE file, DWORD access, DWORD share, DWORD flags) {
  return ::ReOpenFile(file, access, share, flags);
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

BOOL SystemCalls::SetFileDisposition(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  // Value-initialized, so DeleteFile is the only field set; false clears a deletion that an
  // earlier call with true set.
  disposition.DeleteFile = deleted;
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

DWORD SystemCalls::GetFinalPathNameByHandleW(HANDLE file, wchar_t* path, DWORD size, DWORD flags) {
  return ::GetFinalPathNameByHandleW(file, path, size, flags);
}

BOOL SystemCalls::GetVolumeInformationByHandleW(HANDLE file, DWORD& fileSystemFlags) {
  return ::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &fileSystemFlags, nullptr, 0);
}

DWORD SystemCalls::FindFiles(const wchar_t* pattern, std::vector<std::wstring>& names) {
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // No match is not an error: the call succeeds and leaves `names` untouched.
    return code == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : code;
  }
  do {
    const std::wstring_view name = found.cFileName;
    // Appended, so names already in the vector stay.
    if (name != L"." && name != L"..") names.emplace_back(name);
  } while (::FindNextFileW(find, &found));
  // Read before FindClose can change it; any code other than ERROR_NO_MORE_FILES is returned with
  // the names found so far left in `names`.
  const DWORD code = ::GetLastError();
  ::FindClose(find);
  return code == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : code;
}

BOOL SystemCalls::MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags) {
  return ::MoveFileExW(from, to, flags);
}

BOOL SystemCalls::DeleteFileW(const wchar_t* path) { return ::DeleteFileW(path); }

DWORD SystemCalls::GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR& descriptor) {
  // Nulled first, so a call that fails without writing it leaves nothing for the caller to free.
  descriptor = nullptr;
  return ::GetSecurityInfo(file, SE_FILE_OBJECT, what, nullptr, nullptr, nullptr, nullptr, &descriptor);
}

DWORD SystemCalls::SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PSID group, PACL dacl) {
  return ::SetSecurityInfo(file, SE_FILE_OBJECT, what, owner, group, dacl, nullptr);
}

BOOL SystemCalls::SetKernelObjectSecurity(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor) {
  return ::SetKernelObjectSecurity(file, what, descriptor);
}

SystemCalls& SystemCalls::Real() {
  // Built on first use, thread-safe since C++11, and the same object on every call.
  static SystemCalls calls;
  return calls;
}

}  // namespace marbelo::win
