#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace marbelo::test {

// A fresh folder of the test's own in the system's temporary folder, removed
// with everything in it at the end. Its name holds no ".", so that a file
// name chosen in it without one really has none.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<unsigned> made{0};
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    path_ = std::filesystem::temp_directory_path() /
            ("marbelo-test-" + std::to_string(random()) + "-" + std::to_string(++made));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace marbelo::test
