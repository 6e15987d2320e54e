/*
 * Splits a native path at its last separator into the folder and the name, and converts paths to
 * UTF-8 for messages. On Windows both slashes count as separators, and a leading drive such as
 * "C:" belongs to the folder.
 */
#include "core/page_file/native_path.h"

#include "core/code_page.h"

namespace marbelo {
namespace {

// A template, so that only the branch of the platform's character type is compiled.
template <typename Char>
std::string ToUtf8(std::basic_string_view<Char> path) {
  // Narrow paths are returned as they are; wide ones are read as UTF-16 units.
  if constexpr (sizeof(Char) == 1) {
    return std::string(path);
  } else {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()));
  }
}

// The length of a leading "C:", which belongs to the folder.
std::size_t DriveLength([[maybe_unused]] NativePathView path) noexcept {
#ifdef _WIN32
  // Only an ASCII letter followed by a colon counts as a drive.
  const bool letter = !path.empty() && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
  if (letter && path.size() >= 2 && path[1] == L':') return 2;
#endif
  return 0;
}

}  // namespace

bool IsPathSeparator(PathChar c) noexcept {
#ifdef _WIN32
  return c == L'/' || c == L'\\';
#else
  return c == '/';
#endif
}

NativePathView FolderOf(NativePathView path) noexcept {
  for (std::size_t at = path.size(); at > 0; --at) {
    // The folder keeps its separator: "/tmp/page.htm" gives "/tmp/", and the name is "page.htm".
    if (IsPathSeparator(path[at - 1])) return path.substr(0, at);
  }
  // With no separator, the folder is the drive alone ("C:page.htm" gives "C:") or nothing at all.
  return path.substr(0, DriveLength(path));
}

NativePathView NameOf(NativePathView path) noexcept { return path.substr(FolderOf(path).size()); }

// "dir/" and a bare "C:" name folders; an empty path does not.
bool NamesAFolder(NativePathView path) noexcept { return !path.empty() && FolderOf(path).size() == path.size(); }

// Each ASCII byte becomes one path character of the same value.
NativePath PathFromAscii(std::string_view ascii) { return NativePath(ascii.begin(), ascii.end()); }

std::string PathToUtf8(const NativePath& path) { return ToUtf8(NativePathView(path)); }

}  // namespace marbelo
