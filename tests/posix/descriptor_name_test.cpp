// The names of the process's own open files, which a page is written
// through instead of being opened again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "posix/posix_file_steps.h"

namespace marbelo::posix {
namespace {

TEST(DescriptorNamed, TheShellsNamesOfOpenFilesAreTheirDescriptors) {
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  const struct {
    std::string path;
    int descriptor;
  } cases[] = {
      {"/dev/stdin", 0},
      {"/dev/stdout", 1},
      {"/dev/stderr", 2},
      {"/dev/fd/1", 1},
      {"/dev/fd/12", 12},
      {"/proc/self/fd/3", 3},
      {"/proc/thread-self/fd/4", 4},
      {own + "5", 5},
      // Not one of the process's own, or no descriptor at all.
      {"/proc/1/fd/1", -1},
      {"/dev/fd/", -1},
      {"/dev/fd/1x", -1},
      {"/dev/fd/-1", -1},
      {"/dev/stdout/", -1},
      {"dev/stdout", -1},
      {"/dev/fd/99999999999", -1},
      {"/dev/null", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(DescriptorNamed(c.path), c.descriptor) << c.path;
}

}  // namespace
}  // namespace marbelo::posix
