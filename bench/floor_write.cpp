// The least a program can do to write a page of BYTES bytes: allocate a
// buffer of the page's size, fill it, and write it with one call.
//
//   floor_write PATH BYTES

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: floor_write PATH BYTES\n");
    return 2;
  }
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  auto buffer = std::make_unique_for_overwrite<char[]>(bytes);
  std::memset(buffer.get(), '0', bytes);
  const int file = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // One call; a second only if the system took less than all of it.
  std::size_t done = 0;
  while (file >= 0 && done < bytes) {
    const ssize_t written = ::write(file, buffer.get() + done, bytes - done);
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  if (file < 0 || done != bytes || ::close(file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
