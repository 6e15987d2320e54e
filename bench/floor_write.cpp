// The least a program can do to write a page of BYTES bytes, making no
// content: without BUFFER, as the window does, a buffer of the page's size
// filled and written with one call; with BUFFER, as marbelo-page streams,
// one warm buffer of that many bytes written again and again.
//
//   floor_write PATH BYTES [BUFFER]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: floor_write PATH BYTES [BUFFER]\n");
    return 2;
  }
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const std::size_t size = argc == 4 ? static_cast<std::size_t>(std::strtoull(argv[3], nullptr, 10)) : bytes;
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  std::memset(buffer.get(), '0', size);
  const int file = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // One call a buffer; another only if the system took less than all of it.
  std::size_t done = 0;
  while (file >= 0 && done < bytes) {
    const std::size_t at = argc == 4 ? 0 : done;
    const std::size_t part = std::min(bytes - done, size - at);
    const ssize_t written = ::write(file, buffer.get() + at, part);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  if (file < 0 || done != bytes || ::close(file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
