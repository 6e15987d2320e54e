/*
 * Gives each test its own scratch folder and two helpers for looking at files. TempFolder picks a
 * random name under the system temp directory, creates that folder when constructed and removes it
 * with all its contents when destroyed. Copying is deleted, so exactly one object ever removes a
 * given folder. ReadFile returns a file's raw bytes, and FolderContents returns the sorted names
 * one level deep.
 */
#pragma once
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace marbelo::test {

// A fresh folder of the test's own, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    // The seed mixes random_device with the clock, so names still differ even if random_device
    // repeats its values.
    std::mt19937_64 random(std::random_device{}() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    path_ = std::filesystem::temp_directory_path() / ("marbelo-test-" + std::to_string(random()));
    std::filesystem::create_directory(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing; if removal fails, the folder is
    // left behind.
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Binary mode keeps line endings as they are; a file that cannot be opened gives an empty
  // string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, sorted.
inline std::vector<std::filesystem::path> FolderContents(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  // Only the last name component is kept, so results do not depend on where the folder is, and
  // subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace marbelo::test
