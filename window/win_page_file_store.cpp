#include "win_page_file_store.h"

#include <windows.h>

#include "handles.h"
#include "win_error.h"
#include "win_page_replace.h"

namespace marbelo::win {
namespace {

[[noreturn]] void ThrowCreateFailure(DWORD code) { throw FileCreateFailure(SystemErrorText(code)); }

void WriteDirectly(const std::filesystem::path& path, std::string_view bytes, Win32FileSteps& steps) {
  UniqueFile file = steps.Open(path, CREATE_ALWAYS);
  if (!file.valid()) ThrowCreateFailure(::GetLastError());
  if (!steps.WriteAndClose(file, bytes)) throw FileWriteFailure();
}

// True when the target is a plain file on a disk that a new file may replace.
bool ReplaceableTarget(const std::filesystem::path& path, Win32FileSteps& steps) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing there yet, or an error CreateFile will name
  // A target that exists but cannot be written is refused as before: read-only, or held open without sharing.
  UniqueFile probe = steps.Open(path, OPEN_EXISTING);
  if (!probe.valid()) ThrowCreateFailure(::GetLastError());
  return ::GetFileType(probe.get()) == FILE_TYPE_DISK &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

void Win32PageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  // A device or a link is written in place: replacing it would replace the thing itself.
  if (!ReplaceableTarget(path, steps_)) return WriteDirectly(path, bytes, steps_);

  std::filesystem::path temporary;
  UniqueFile file(INVALID_HANDLE_VALUE);
  for (unsigned attempt = 0; attempt < 4; ++attempt) {
    temporary = TemporaryPathBeside(path, attempt);
    file = steps_.Open(temporary, CREATE_NEW);
    if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file.valid()) return WriteDirectly(path, bytes, steps_);

  if (!steps_.WriteAndClose(file, bytes)) {
    steps_.Delete(temporary);
    throw FileWriteFailure();
  }
  // The page that was there is replaced only now that the whole new one is on the disk.
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (steps_.Move(temporary, path)) return;
    const DWORD code = ::GetLastError();
    steps_.Delete(temporary);
    ThrowCreateFailure(code);
  }
  ReplaceWithTemporary(path, temporary, steps_);
}

}  // namespace marbelo::win
