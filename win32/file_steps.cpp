#include "file_steps.h"

#include <algorithm>

namespace marbelo::win {

UniqueFile Win32FileSteps::Open(const std::filesystem::path& path, DWORD disposition) {
  return UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool Win32FileSteps::Write(const UniqueFile& file, std::string_view bytes) {
  // WriteFile takes at most 4 GB a call.
  constexpr std::size_t kMaxChunk = 1u << 30;
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min(kMaxChunk, bytes.size() - done));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written != chunk) {
      ::SetLastError(ERROR_DISK_FULL);
      return false;
    }
    done += written;
  }
  return true;
}

bool Win32FileSteps::FlushAndClose(UniqueFile& file) {
  // Only a disk file has buffers to flush; a device answers with an error.
  const bool flushed = ::GetFileType(file.get()) != FILE_TYPE_DISK || ::FlushFileBuffers(file.get()) != 0;
  const DWORD failure = flushed ? ERROR_SUCCESS : ::GetLastError();
  const bool closed = file.close();
  if (!flushed) ::SetLastError(failure);
  return closed && flushed;
}

bool Win32FileSteps::Replace(const std::filesystem::path& target, const std::filesystem::path& replacement,
                             const std::filesystem::path& backup) {
  return ::ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                        nullptr, nullptr) != 0;
}

bool Win32FileSteps::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Win32FileSteps::Delete(const std::filesystem::path& path) { return ::DeleteFileW(path.c_str()) != 0; }

Win32FileSteps& Win32FileSteps::System() {
  static Win32FileSteps steps;
  return steps;
}

}  // namespace marbelo::win
