#pragma once
// Files named by the long form (\\?\), which alone reaches a name the
// system would otherwise trim (a trailing dot or blank): the C++ library's
// folder listing and removal do not take that form, and its removal of a
// folder holding such a name never ends.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "win32/handles.h"

namespace marbelo::test {

inline void CloseFind(HANDLE find) noexcept {
  if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
}
using UniqueFind = win::UniqueHandle<HANDLE, CloseFind>;

// The names in a folder given by its long path, sorted.
inline std::vector<std::filesystem::path> NamesIn(const std::wstring& folder) {
  std::vector<std::filesystem::path> names;
  WIN32_FIND_DATAW found{};
  const UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (find.get() == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find.get(), &found));
  std::sort(names.begin(), names.end());
  return names;
}

// Removes the files of a folder by their long names when it goes, before the folder itself is removed.
class LongNamesRemoved {
 public:
  explicit LongNamesRemoved(const std::filesystem::path& folder) : folder_(L"\\\\?\\" + folder.native()) {}
  ~LongNamesRemoved() {
    for (const std::filesystem::path& name : NamesIn(folder_)) ::DeleteFileW((folder_ + L"\\" + name.native()).c_str());
  }
  LongNamesRemoved(const LongNamesRemoved&) = delete;
  LongNamesRemoved& operator=(const LongNamesRemoved&) = delete;

 private:
  std::wstring folder_;
};

}  // namespace marbelo::test
