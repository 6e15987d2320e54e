#include "page_file_store.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "handles.h"
#include "error_text.h"
#include "page_replace.h"

namespace marbelo::win {
namespace {

[[noreturn]] void ThrowCreateFailure(DWORD code) { throw FileCreateFailure(SystemErrorText(code)); }

// The page that was there is replaced only now that the whole new one is on the disk.
void PutInPlace(const std::filesystem::path& temporary, const std::filesystem::path& path, Win32FileSteps& steps) {
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (steps.Move(temporary, path)) return;
    const DWORD code = ::GetLastError();
    steps.Delete(temporary);
    ThrowCreateFailure(code);
  }
  ReplaceWithTemporary(path, temporary, steps);
}

// The writing step: into a temporary file that replaces the target at
// Finish, or into the target itself where there is none.
class Win32PageFileStream final : public PageFileStream {
 public:
  Win32PageFileStream(UniqueFile file, std::filesystem::path temporary, std::filesystem::path target,
                      Win32FileSteps& steps)
      : file_(std::move(file)), temporary_(std::move(temporary)), target_(std::move(target)), steps_(steps) {}
  ~Win32PageFileStream() override {
    file_.close();
    if (!temporary_.empty()) steps_.Delete(temporary_);
  }

  void Write(std::string_view bytes) override {
    if (!steps_.Write(file_, bytes)) throw FileWriteFailure();
  }

  void Finish() override {
    if (!steps_.FlushAndClose(file_)) throw FileWriteFailure();
    if (temporary_.empty()) return;
    // From here the replace step answers for the temporary file.
    PutInPlace(std::exchange(temporary_, {}), target_, steps_);
  }

 private:
  UniqueFile file_;
  std::filesystem::path temporary_, target_;
  Win32FileSteps& steps_;
};

std::unique_ptr<PageFileStream> WriteDirectly(const std::filesystem::path& path, Win32FileSteps& steps) {
  UniqueFile file = steps.Open(path, CREATE_ALWAYS);
  if (!file.valid()) ThrowCreateFailure(::GetLastError());
  return std::make_unique<Win32PageFileStream>(std::move(file), std::filesystem::path(), path, steps);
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

std::unique_ptr<PageFileStream> Win32PageFileStore::Begin(const std::filesystem::path& path) {
  // A device or a link is written in place: replacing it would replace the thing itself.
  if (!ReplaceableTarget(path, steps_)) return WriteDirectly(path, steps_);

  std::filesystem::path temporary;
  UniqueFile file(INVALID_HANDLE_VALUE);
  for (unsigned attempt = 0; attempt < 4; ++attempt) {
    temporary = TemporaryPathBeside(path, attempt);
    file = steps_.Open(temporary, CREATE_NEW);
    if (file.valid() || ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file.valid()) return WriteDirectly(path, steps_);
  return std::make_unique<Win32PageFileStream>(std::move(file), std::move(temporary), path, steps_);
}

}  // namespace marbelo::win
