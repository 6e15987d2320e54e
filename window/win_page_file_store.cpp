#include "win_page_file_store.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "handles.h"
#include "win_error.h"

namespace marbelo::win {
namespace {

[[noreturn]] void ThrowCreateFailure(DWORD code) { throw FileCreateFailure(SystemErrorText(code)); }

// All of the bytes, or false.
bool WriteAll(const UniqueFile& file, std::string_view bytes) {
  // WriteFile takes at most 4 GB a call.
  constexpr std::size_t kMaxChunk = 1u << 30;
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min(kMaxChunk, bytes.size() - done));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written != chunk) return false;
    done += written;
  }
  return true;
}

// Flushed to the disk and the handle closed; false when either fails.
bool FlushAndClose(UniqueFile& file) {
  // Only a disk file has buffers to flush; a device answers with an error.
  bool ok = ::GetFileType(file.get()) != FILE_TYPE_DISK || ::FlushFileBuffers(file.get()) != 0;
  return file.close() && ok;
}

// The replace step: the whole new page, already on the disk, takes the
// target's place. On failure the temporary file is removed.
void ReplaceWithTemporary(const std::filesystem::path& temporary, const std::filesystem::path& path) {
  const bool replaced =
      ::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
      ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) {
    const DWORD code = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    ThrowCreateFailure(code);
  }
}

// The writing step: into a temporary file that replaces the target at
// Finish, or into the target itself where there is none.
class Win32PageFileStream final : public PageFileStream {
 public:
  Win32PageFileStream(UniqueFile file, std::filesystem::path temporary, std::filesystem::path target)
      : file_(std::move(file)), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~Win32PageFileStream() override {
    file_.close();
    if (!temporary_.empty()) ::DeleteFileW(temporary_.c_str());
  }

  void Write(std::string_view bytes) override {
    if (!WriteAll(file_, bytes)) throw FileWriteFailure();
  }

  void Finish() override {
    if (!FlushAndClose(file_)) throw FileWriteFailure();
    if (temporary_.empty()) return;
    // From here the replace step answers for the temporary file.
    ReplaceWithTemporary(std::exchange(temporary_, {}), target_);
  }

 private:
  UniqueFile file_;
  std::filesystem::path temporary_, target_;
};

UniqueFile OpenForWriting(const std::filesystem::path& path, DWORD disposition) {
  return UniqueFile(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::unique_ptr<PageFileStream> WriteDirectly(const std::filesystem::path& path) {
  UniqueFile file = OpenForWriting(path, CREATE_ALWAYS);
  if (!file.valid()) ThrowCreateFailure(::GetLastError());
  return std::make_unique<Win32PageFileStream>(std::move(file), std::filesystem::path(), path);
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

std::unique_ptr<PageFileStream> Win32PageFileStore::Begin(const std::filesystem::path& path) {
  // A device or a link is written in place: replacing it would replace the thing itself.
  if (!ReplaceableTarget(path)) return WriteDirectly(path);

  std::filesystem::path temporary;
  UniqueFile file(INVALID_HANDLE_VALUE);
  for (unsigned attempt = 0; attempt < 4; ++attempt) {
    temporary = TemporaryPathBeside(path, attempt);
    file = OpenForWriting(temporary, CREATE_NEW);
    if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file.valid()) return WriteDirectly(path);
  return std::make_unique<Win32PageFileStream>(std::move(file), std::move(temporary), path);
}

}  // namespace marbelo::win
