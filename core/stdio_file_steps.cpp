#include "stdio_file_steps.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace marbelo {
namespace {

std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

}  // namespace

std::FILE* StdioFileSteps::Open(const std::filesystem::path& path, bool existingOnly, std::error_code& error) {
  errno = 0;
#ifdef _WIN32
  std::FILE* file = _wfopen(path.c_str(), existingOnly ? L"r+b" : L"wb");
#else
  std::FILE* file = std::fopen(path.c_str(), existingOnly ? "r+b" : "wb");
#endif
  error = file ? std::error_code() : LastError();
  return file;
}

std::error_code StdioFileSteps::Write(std::FILE* file, std::string_view bytes) {
  errno = 0;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? std::error_code() : LastError();
}

std::error_code StdioFileSteps::FlushAndClose(std::FILE* file) {
  std::error_code failure;
  const auto note = [&failure](bool ok) {
    if (!ok && !failure) failure = LastError();
  };
  errno = 0;
  note(std::fflush(file) == 0);
#ifdef _WIN32
  note(_commit(_fileno(file)) == 0);
#else
  note(::fsync(::fileno(file)) == 0);
#endif
  // Closing may be where a full disk says so.
  note(std::fclose(file) == 0);
  return failure;
}

std::error_code StdioFileSteps::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  return error;
}

std::error_code StdioFileSteps::Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  return error;
}

StdioFileSteps& StdioFileSteps::System() {
  static StdioFileSteps steps;
  return steps;
}

}  // namespace marbelo
