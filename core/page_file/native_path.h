#pragma once
#include <string>
#include <string_view>

namespace marbelo {

// A file's path in the system's own characters, as the system takes it:
// bytes natively, UTF-16 units on Windows. A plain string, not a
// std::filesystem::path, whose conversions bring the C++ library's whole
// locale machinery (half a megabyte) into a statically linked program.
#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif
using NativePath = std::basic_string<PathChar>;
using NativePathView = std::basic_string_view<PathChar>;

// "/", and on Windows "\" too.
bool IsPathSeparator(PathChar c) noexcept;

// What stands before the path's last part: up to its last separator (on
// Windows, or the drive of "C:name"), or nothing.
NativePathView FolderOf(NativePathView path) noexcept;

// The path's last part: what follows FolderOf.
NativePathView NameOf(NativePathView path) noexcept;

// True for a path that can only name a folder: it ends in a separator (on
// Windows, or is a bare drive).
bool NamesAFolder(NativePathView path) noexcept;

// An ASCII text in the path's characters.
NativePath PathFromAscii(std::string_view ascii);

// The path as UTF-8, for messages.
std::string PathToUtf8(const NativePath& path);

}  // namespace marbelo
