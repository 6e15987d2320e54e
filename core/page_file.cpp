#include "page_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "errors.h"

namespace marbelo {
namespace {

namespace fs = std::filesystem;

// The replace step: the whole new page, already on the disk, takes the
// target's place in one rename, so the target holds the old page or the new
// one, never a part of either. When the rename fails, the temporary file
// goes and the old page stays.
void ReplaceWithTemporary(const fs::path& temporary, const fs::path& target, StdioFileSteps& steps) {
  if (const std::error_code error = steps.Rename(temporary, target)) {
    steps.Remove(temporary);
    throw FileCreateFailure(error.message());
  }
}

// The writing step: into a temporary file that replaces the target at
// Finish, or into the target itself where there is none.
class StdioPageFileStream final : public PageFileStream {
 public:
  StdioPageFileStream(std::FILE* file, fs::path temporary, fs::path target, StdioFileSteps& steps)
      : file_(file), temporary_(std::move(temporary)), target_(std::move(target)), steps_(steps) {
    // Chunks go to the system as they come: no second copy in a stdio buffer.
    std::setvbuf(file_, nullptr, _IONBF, 0);
  }
  StdioPageFileStream(const StdioPageFileStream&) = delete;
  StdioPageFileStream& operator=(const StdioPageFileStream&) = delete;
  ~StdioPageFileStream() override {
    if (file_) steps_.FlushAndClose(file_);
    if (!temporary_.empty()) steps_.Remove(temporary_);
  }

  void Write(std::string_view bytes) override {
    if (steps_.Write(file_, bytes)) throw FileWriteFailure();
  }

  void Finish() override {
    if (steps_.FlushAndClose(std::exchange(file_, nullptr))) throw FileWriteFailure();
    if (temporary_.empty()) return;
    // From here the replace step answers for the temporary file.
    ReplaceWithTemporary(std::exchange(temporary_, {}), target_, steps_);
  }

 private:
  std::FILE* file_;
  fs::path temporary_, target_;
  StdioFileSteps& steps_;
};

std::unique_ptr<PageFileStream> WriteDirectly(const fs::path& path, StdioFileSteps& steps) {
  std::error_code error;
  std::FILE* file = steps.Open(path, false, error);
  if (!file) throw FileCreateFailure(error.message());
  return std::make_unique<StdioPageFileStream>(file, fs::path(), path, steps);
}

template <typename Body>
void WithPageFileMessages(const fs::path& path, Body body) {
  try {
    body();
  } catch (const FileCreateFailure& failure) {
    throw EFCreateError(CreateErrorMessage(path, failure.what()));
  } catch (const FileWriteFailure&) {
    throw EWriteError();
  }
}

}  // namespace

std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::filesystem::path name = target.filename();
  std::string suffix(1, '.');
  suffix += std::to_string((stamp ^ (static_cast<unsigned long long>(++counter) << 40)) + attempt);
  suffix += ".tmp";
  name += suffix;
  return target.parent_path() / name;
}

void PageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  const std::unique_ptr<PageFileStream> stream = Begin(path);
  stream->Write(bytes);
  stream->Finish();
}

std::unique_ptr<PageFileStream> StdioPageFileStore::Begin(const std::filesystem::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const bool exists = fs::exists(status);
  // A device, a pipe or anything else that is not a plain file is written
  // in place: renaming over it would replace the thing itself.
  if (exists && !fs::is_regular_file(status)) return WriteDirectly(path, steps_);
  // A target that exists but cannot be written is refused as before, not silently replaced.
  if (exists) {
    std::error_code refused;
    std::FILE* probe = steps_.Open(path, true, refused);
    if (!probe) throw FileCreateFailure(refused.message());
    std::fclose(probe);
  }
  // Through a link, the file it names is replaced and the link stays.
  ec.clear();
  const fs::path target = exists && fs::is_symlink(fs::symlink_status(path, ec)) ? fs::canonical(path, ec) : path;
  if (ec) return WriteDirectly(path, steps_);

  fs::path temporary;
  std::FILE* file = nullptr;
  for (unsigned attempt = 0; attempt < 4 && !file; ++attempt) {
    temporary = TemporaryPathBeside(target, attempt);
    std::error_code ignored;
    if (!fs::exists(temporary, ec)) file = steps_.Open(temporary, false, ignored);
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file) return WriteDirectly(path, steps_);

  if (exists) fs::permissions(temporary, status.permissions(), ec);
  return std::make_unique<StdioPageFileStream>(file, std::move(temporary), target, steps_);
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string_view WithoutClosingStop(std::string_view systemDescription) noexcept {
  const std::size_t last = systemDescription.find_last_not_of(" \t\r\n.");
  return systemDescription.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string CreateErrorMessage(const std::filesystem::path& path, std::string_view systemDescription) {
  return "Cannot create file \"" + PathToUtf8(path) + "\". " + std::string(WithoutClosingStop(systemDescription));
}

void SavePageLines(const PageLines& lines, const std::filesystem::path& path, PageFileStore& store) {
  WithPageFileMessages(path, [&] { store.WriteWholeFile(path, lines.Text()); });
}

void StreamPageFile(const std::filesystem::path& path, PageFileStore& store,
                    const std::function<void(ByteSink&)>& write) {
  WithPageFileMessages(path, [&] {
    const std::unique_ptr<PageFileStream> stream = store.Begin(path);
    write(*stream);
    stream->Finish();
  });
}

}  // namespace marbelo
