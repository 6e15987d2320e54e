#pragma once
#include <algorithm>
#include <filesystem>
#include <vector>

namespace marbelo::test {

// The names in a folder, sorted: what a save left there.
inline std::vector<std::filesystem::path> FolderContents(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace marbelo::test
