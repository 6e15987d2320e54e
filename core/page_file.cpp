#include "page_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "errors.h"

namespace marbelo {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

std::FILE* OpenForWriting(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

}  // namespace

void StdioPageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  errno = 0;
  UniqueFile file(OpenForWriting(path));
  if (!file) throw FileCreateFailure(std::generic_category().message(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Closing flushes: a disk that fills up may only say so here.
  const bool closed = std::fclose(file.release()) == 0;
  if (!written || !closed) throw FileWriteFailure();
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
