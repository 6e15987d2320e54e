#include "win_page_file_store.h"

#include <windows.h>

#include <algorithm>

#include "handles.h"
#include "win_error.h"

namespace marbelo::win {
namespace {

[[noreturn]] void ThrowCreateFailure(DWORD code) { throw FileCreateFailure(SystemErrorText(code)); }

// All of the bytes, flushed to the disk, and the handle closed; false when any step fails.
bool WriteFlushAndClose(UniqueFile& file, std::string_view bytes) {
  // WriteFile takes at most 4 GB a call.
  constexpr std::size_t kMaxChunk = 1u << 30;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min(kMaxChunk, bytes.size() - done));
    DWORD written = 0;
    ok = ::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  // Only a disk file has buffers to flush; a device answers with an error.
  if (ok && ::GetFileType(file.get()) == FILE_TYPE_DISK) ok = ::FlushFileBuffers(file.get()) != 0;
  return file.close() && ok;
}

UniqueFile OpenForWriting(const std::filesystem::path& path, DWORD disposition) {
  return UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

void WriteDirectly(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFile file = OpenForWriting(path, CREATE_ALWAYS);
  if (!file.valid()) ThrowCreateFailure(::GetLastError());
  if (!WriteFlushAndClose(file, bytes)) throw FileWriteFailure();
}

// True when the target is a plain file on a disk that a new file may replace.
bool ReplaceableTarget(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // nothing there yet, or an error CreateFile will name
  // A target that exists but cannot be written is refused as before: read-only, or held open without sharing.
  UniqueFile probe = OpenForWriting(path, OPEN_EXISTING);
  if (!probe.valid()) ThrowCreateFailure(::GetLastError());
  return ::GetFileType(probe.get()) == FILE_TYPE_DISK &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

void Win32PageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  // A device or a link is written in place: replacing it would replace the thing itself.
  if (!ReplaceableTarget(path)) return WriteDirectly(path, bytes);

  std::filesystem::path temporary;
  UniqueFile file(INVALID_HANDLE_VALUE);
  for (unsigned attempt = 0; attempt < 4; ++attempt) {
    temporary = TemporaryPathBeside(path, attempt);
    file = OpenForWriting(temporary, CREATE_NEW);
    if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file.valid()) return WriteDirectly(path, bytes);

  if (!WriteFlushAndClose(file, bytes)) {
    ::DeleteFileW(temporary.c_str());
    throw FileWriteFailure();
  }
  // The page that was there is replaced only now that the whole new one is on the disk.
  const bool replaced =
      ::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
      ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) {
    const DWORD code = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    ThrowCreateFailure(code);
  }
}

}  // namespace marbelo::win
