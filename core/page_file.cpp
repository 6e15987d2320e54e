#include "page_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>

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

// Writes, flushes to the disk and closes; false when any step fails.
bool WriteAndClose(UniqueFile file, std::string_view bytes) {
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  ok = std::fflush(file.get()) == 0 && ok;
#ifdef _WIN32
  ok = _commit(_fileno(file.get())) == 0 && ok;
#else
  ok = ::fsync(::fileno(file.get())) == 0 && ok;
#endif
  // Closing may be where a full disk says so.
  return std::fclose(file.release()) == 0 && ok;
}

void WriteDirectly(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  UniqueFile file(Open(path, false));
  if (!file) throw FileCreateFailure(ErrnoText(errno));
  if (!WriteAndClose(std::move(file), bytes)) throw FileWriteFailure();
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

void StdioPageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const bool exists = fs::exists(status);
  // A device, a pipe or anything else that is not a plain file is written
  // in place: renaming over it would replace the thing itself.
  if (exists && !fs::is_regular_file(status)) return WriteDirectly(path, bytes);
  // A target that exists but cannot be written is refused as before, not silently replaced.
  if (exists) {
    errno = 0;
    UniqueFile probe(Open(path, true));
    if (!probe) throw FileCreateFailure(ErrnoText(errno));
  }
  // Through a link, the file it names is replaced and the link stays.
  ec.clear();
  const fs::path target = exists && fs::is_symlink(fs::symlink_status(path, ec)) ? fs::canonical(path, ec) : path;
  if (ec) return WriteDirectly(path, bytes);

  fs::path temporary;
  UniqueFile file;
  for (unsigned attempt = 0; attempt < 4 && !file; ++attempt) {
    temporary = TemporaryPathBeside(target, attempt);
    if (!fs::exists(temporary, ec)) file.reset(Open(temporary, false));
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file) return WriteDirectly(path, bytes);

  if (exists) fs::permissions(temporary, status.permissions(), ec);
  if (!WriteAndClose(std::move(file), bytes)) {
    fs::remove(temporary, ec);
    throw FileWriteFailure();
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw FileCreateFailure(ec.message());
  }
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
  try {
    store.WriteWholeFile(path, lines.Text());
  } catch (const FileCreateFailure& failure) {
    throw EFCreateError(CreateErrorMessage(path, failure.what()));
  } catch (const FileWriteFailure&) {
    throw EWriteError();
  }
}

}  // namespace marbelo
