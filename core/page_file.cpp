#include "page_file.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

#include "errors.h"

namespace marbelo {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

void WriteDirectly(const fs::path& path, std::string_view bytes, StdioFileSteps& steps) {
  std::error_code error;
  std::FILE* file = steps.Open(path, false, error);
  if (!file) throw FileCreateFailure(error.message());
  if (steps.WriteAndClose(file, bytes)) throw FileWriteFailure();
}

// The whole new page takes the target's place in one rename, so the target
// holds the old page or the new one, never a part of either. When the rename
// fails, the temporary file goes and the old page stays.
void ReplaceWithTemporary(const fs::path& temporary, const fs::path& target, StdioFileSteps& steps) {
  if (const std::error_code error = steps.Rename(temporary, target)) {
    steps.Remove(temporary);
    throw FileCreateFailure(error.message());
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

void StdioPageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const bool exists = fs::exists(status);
  // A device, a pipe or anything else that is not a plain file is written
  // in place: renaming over it would replace the thing itself.
  if (exists && !fs::is_regular_file(status)) return WriteDirectly(path, bytes, steps_);
  // A target that exists but cannot be written is refused as before, not silently replaced.
  if (exists) {
    std::error_code refused;
    UniqueFile probe(steps_.Open(path, true, refused));
    if (!probe) throw FileCreateFailure(refused.message());
  }
  // Through a link, the file it names is replaced and the link stays.
  ec.clear();
  const fs::path target = exists && fs::is_symlink(fs::symlink_status(path, ec)) ? fs::canonical(path, ec) : path;
  if (ec) return WriteDirectly(path, bytes, steps_);

  fs::path temporary;
  UniqueFile file;
  for (unsigned attempt = 0; attempt < 4 && !file; ++attempt) {
    temporary = TemporaryPathBeside(target, attempt);
    std::error_code ignored;
    if (!fs::exists(temporary, ec)) file.reset(steps_.Open(temporary, false, ignored));
  }
  // Where no file can be made beside the target, the target itself is written.
  if (!file) return WriteDirectly(path, bytes, steps_);

  if (exists) fs::permissions(temporary, status.permissions(), ec);
  if (steps_.WriteAndClose(file.release(), bytes)) {
    steps_.Remove(temporary);
    throw FileWriteFailure();
  }
  ReplaceWithTemporary(temporary, target, steps_);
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
