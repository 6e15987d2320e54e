#pragma once
#include <windows.h>

#include <accctrl.h>

#include <string>
#include <vector>

namespace marbelo::win {

// The system's calls that the page file steps make, one virtual call each,
// answering as the system does (FALSE or an invalid handle, and the code in
// GetLastError; the security calls return their code), so that a test can
// record which calls a save makes, in which order and with which flags, or
// make one fail where the system here would not. Each is the call of the
// same name, with the arguments the steps never vary left out.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // No template file; a new file gets `security` (null: what the folder gives it), never inheritable handles.
  virtual HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                             PSECURITY_DESCRIPTOR security = nullptr);
  // The same file as `file`, opened again through it rather than by a path.
  virtual HANDLE ReOpenFile(HANDLE file, DWORD access, DWORD share, DWORD flags);
  // Synchronous: no OVERLAPPED.
  virtual BOOL WriteFile(HANDLE file, const void* bytes, DWORD size, DWORD& written);
  virtual BOOL FlushFileBuffers(HANDLE file);
  virtual DWORD GetFileType(HANDLE file);
  virtual DWORD GetFileAttributesW(const wchar_t* path);
  virtual BOOL GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION& information);
  // FileBasicInfo only: times left as they are where zero.
  virtual BOOL SetFileInformationByHandle(HANDLE file, FILE_BASIC_INFO& information);
  // SetFileInformationByHandle with FileDispositionInfo: the file goes when its last handle is closed, or not.
  virtual BOOL SetFileDisposition(HANDLE file, bool deleted);
  virtual DWORD GetFinalPathNameByHandleW(HANDLE file, wchar_t* path, DWORD size, DWORD flags);
  // Only the file system's flags.
  virtual BOOL GetVolumeInformationByHandleW(HANDLE file, DWORD& fileSystemFlags);
  // The names in a folder that match `pattern` (FindFirstFileW's), "." and ".." left out: the system's error or 0.
  virtual DWORD FindFiles(const wchar_t* pattern, std::vector<std::wstring>& names);
  virtual BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
  virtual BOOL DeleteFileW(const wchar_t* path);
  // Of a file (SE_FILE_OBJECT): the parts `what` asks for in one
  // descriptor, which the caller frees with LocalFree.
  virtual DWORD GetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR& descriptor);
  virtual DWORD SetSecurityInfo(HANDLE file, SECURITY_INFORMATION what, PSID owner, PSID group, PACL dacl);
  // The parts of `descriptor` that `what` names, as they are in it: no
  // entries of the folder's are worked in, as SetSecurityInfo may.
  virtual BOOL SetKernelObjectSecurity(HANDLE file, SECURITY_INFORMATION what, PSECURITY_DESCRIPTOR descriptor);

  // The system's own.
  static SystemCalls& Real();
};

}  // namespace marbelo::win
