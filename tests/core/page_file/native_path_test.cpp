// Paths in the system's own characters: where a path's folder ends, and the
// temporary file's name that is made in it.
#include "core/page_file/native_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/page_file/page_file.h"

namespace marbelo {
namespace {

struct PathCase {
  const char* path;
  const char* folder;  // FolderOf; NameOf is the rest
  bool onlyAFolder;
};

// Every system's separator, "/", and on Windows "\" and a drive's colon too.
const PathCase kPaths[] = {
    {"list.htm", "", false},
    {"out/page.htm", "out/", false},
    {"/home/u/pages/list.htm", "/home/u/pages/", false},
    {"/", "/", true},
    {"out/", "out/", true},
    {"", "", false},
#ifdef _WIN32
    {"out\\page.htm", "out\\", false},
    {"a/b\\c.htm", "a/b\\", false},
    {"C:page.htm", "C:", false},
    {"C:", "C:", true},
    {"C:\\", "C:\\", true},
    {"\\\\server\\share\\page.htm", "\\\\server\\share\\", false},
    {"\\\\?\\C:\\pages\\page.htm", "\\\\?\\C:\\pages\\", false},
#else
    // A backslash is a character of a name like any other.
    {"out\\page.htm", "", false},
    {"C:page.htm", "", false},
#endif
};

TEST(NativePath, AFolderEndsAtThePathsLastSeparator) {
  for (const PathCase& c : kPaths) {
    const NativePath path = PathFromAscii(c.path);
    EXPECT_EQ(PathToUtf8(NativePath(FolderOf(path))), c.folder) << c.path;
    EXPECT_EQ(PathToUtf8(NativePath(FolderOf(path)) + NativePath(NameOf(path))), c.path) << c.path;
    EXPECT_EQ(NamesAFolder(path), c.onlyAFolder) << c.path;
  }
}

TEST(NativePath, TemporaryNamesAreShortNamesOfTheirOwnThatSayWhoMadeThem) {
  std::set<std::string> names;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name = PathToUtf8(TemporaryName(attempt));
    EXPECT_EQ(name.size(), 21u) << name;
    EXPECT_TRUE(name.starts_with(".marbelo-") && name.ends_with(".tmp")) << name;
    EXPECT_EQ(FolderOf(TemporaryName(attempt)).size(), 0u) << "a name, no folder: " << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 100u) << "each attempt gives another";
}

}  // namespace
}  // namespace marbelo
