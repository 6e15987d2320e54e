#include "page_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "errors.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace marbelo {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* Open(const std::filesystem::path& path, bool existingOnly) {
#ifdef _WIN32
  return _wfopen(path.c_str(), existingOnly ? L"r+b" : L"wb");
#else
  return std::fopen(path.c_str(), existingOnly ? "r+b" : "wb");
#endif
}

std::string ErrnoText(int code) { return std::generic_category().message(code); }

// Flushes to the disk and closes; false when any step fails.
bool FlushAndClose(UniqueFile file) {
  bool ok = std::fflush(file.get()) == 0;
#ifdef _WIN32
  ok = _commit(_fileno(file.get())) == 0 && ok;
#else
  ok = ::fsync(::fileno(file.get())) == 0 && ok;
#endif
  // Closing may be where a full disk says so.
  return std::fclose(file.release()) == 0 && ok;
}

// The replace step: the whole new page, already on the disk, takes the
// target's place. On failure the temporary file is removed.
void ReplaceWithTemporary(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw FileCreateFailure(ec.message());
  }
}

// The writing step: into a temporary file that replaces the target at
// Finish, or into the target itself where there is none.
class StdioPageFileStream final : public PageFileStream {
 public:
  StdioPageFileStream(UniqueFile file, std::filesystem::path temporary, std::filesystem::path target)
      : file_(std::move(file)), temporary_(std::move(temporary)), target_(std::move(target)) {
    // Chunks go to the system as they come: no second copy in a stdio buffer.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  }
  ~StdioPageFileStream() override {
    file_.reset();
    if (!temporary_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(temporary_, ignored);
    }
  }

  void Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) throw FileWriteFailure();
  }

  void Finish() override {
    if (!FlushAndClose(std::move(file_))) throw FileWriteFailure();
    if (temporary_.empty()) return;
    // From here the replace step answers for the temporary file.
    ReplaceWithTemporary(std::exchange(temporary_, {}), target_);
  }

 private:
  UniqueFile file_;
  std::filesystem::path temporary_, target_;
};

std::unique_ptr<PageFileStream> WriteDirectly(const std::filesystem::path& path) {
  errno = 0;
  UniqueFile file(Open(path, false));
  if (!file) throw FileCreateFailure(ErrnoText(errno));
  return std::make_unique<StdioPageFileStream>(std::move(file), std::filesystem::path(), path);
}

template <typename Body>
void WithPageFileMessages(const std::filesystem::path& path, Body body) {
  try {
    body();
  } catch (const FileCreateFailure& failure) {
    throw EFCreateError(CreateErrorMessage(path, failure.what()));
  } catch (const FileWriteFailure&) {
    throw EWriteError();
  }
}

class PageFileSink final : public ByteSink {
 public:
  explicit PageFileSink(PageFileStream& stream) : stream_(stream) {}
  void Write(std::string_view bytes) override { stream_.Write(bytes); }

 private:
  PageFileStream& stream_;
};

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
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const bool exists = fs::exists(status);
  // A device, a pipe or anything else that is not a plain file is written
  // in place: renaming over it would replace the thing itself.
  if (exists && !fs::is_regular_file(status)) return WriteDirectly(path);
  // A target that exists but cannot be written is refused as before, not silently replaced.
  if (exists) {
    errno = 0;
    UniqueFile probe(Open(path, true));
    if (!probe) throw FileCreateFailure(ErrnoText(errno));
  }
  // Through a link, the file it names is replaced and the link stays.
  ec.clear();
  const fs::path target = exists && fs::is_symlink(fs::symlink_status(path, ec)) ? fs::canonical(path, ec) : path;
  if (ec) return WriteDirectly(path);

  fs::path temporary;
  UniqueFile file;
  for (unsigned attempt = 0; attempt < 4 && !file; ++attempt) {
    temporary = TemporaryPathBeside(target, attempt);
    if (!fs::exists(temporary, ec)) file.reset(Open(temporary, false));
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file) return WriteDirectly(path);

  if (exists) fs::permissions(temporary, status.permissions(), ec);
  return std::make_unique<StdioPageFileStream>(std::move(file), std::move(temporary), target);
}

std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string CreateErrorMessage(const std::filesystem::path& path, std::string_view systemDescription) {
  std::size_t end = systemDescription.size();
  while (end > 0) {
    const char c = systemDescription[end - 1];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '.') break;
    --end;
  }
  return "Cannot create file \"" + PathToUtf8(path) + "\". " + std::string(systemDescription.substr(0, end));
}

void SavePageLines(const PageLines& lines, const std::filesystem::path& path, PageFileStore& store) {
  WithPageFileMessages(path, [&] { store.WriteWholeFile(path, lines.Text()); });
}

void StreamPageFile(const std::filesystem::path& path, PageFileStore& store,
                    const std::function<void(ByteSink&)>& write) {
  WithPageFileMessages(path, [&] {
    const std::unique_ptr<PageFileStream> stream = store.Begin(path);
    PageFileSink sink(*stream);
    write(sink);
    stream->Finish();
  });
}

}  // namespace marbelo
