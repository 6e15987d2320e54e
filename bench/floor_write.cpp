// The least a program can do to write a page of BYTES bytes, making no
// content: without BUFFER, as the window does, a buffer of the page's size
// filled and written with one call; with BUFFER, as marbelo-page streams,
// one warm buffer of that many bytes written again and again.
//
//   floor_write PATH BYTES [BUFFER]

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Writes `size` bytes from `bytes`: all of them, or false.
#ifdef _WIN32
using File = HANDLE;
File Create(const char* path) {
  const HANDLE file = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}
std::size_t WriteSome(File file, const char* bytes, std::size_t size) {
  DWORD written = 0;
  const auto part = static_cast<DWORD>(std::min<std::size_t>(size, std::size_t{1} << 30));
  return ::WriteFile(file, bytes, part, &written, nullptr) ? written : 0;
}
bool Close(File file) { return ::CloseHandle(file) != 0; }
#else
using File = int;
File Create(const char* path) {
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  return file < 0 ? 0 : file;
}
std::size_t WriteSome(File file, const char* bytes, std::size_t size) {
  const ssize_t written = ::write(file, bytes, size);
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}
bool Close(File file) { return ::close(file) == 0; }
#endif

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: floor_write PATH BYTES [BUFFER]\n");
    return 2;
  }
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const std::size_t size = argc == 4 ? static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10)) : bytes;
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::memset(buffer.get(), '0', size);
  const File file = Create(argv[1]);
  // One call a buffer; another only if the system took less than all of it.
  std::size_t done = 0;
  while (file && done < bytes) {
    const std::size_t at = argc == 4 ? 0 : done;
    const std::size_t written = WriteSome(file, buffer.get() + at, std::min(bytes - done, size - at));
    if (written == 0) break;
    done += written;
  }
  if (!file || done != bytes || !Close(file)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
