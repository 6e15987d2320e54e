#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace marbelo::test {

struct ChildOutcome {
  int ExitCode = -1;  // -1: it did not end normally, or did not start
  std::string Out, Err;
};

// Runs the program with these arguments (UTF-8; UTF-16 on Windows) and
// collects its standard output and error through files in `folder`.
ChildOutcome RunChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder);

// A fresh folder of the test's own, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const noexcept { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

}  // namespace marbelo::test
