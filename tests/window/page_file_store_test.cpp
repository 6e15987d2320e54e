#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/page_file.h"
#include "form_fixture.h"
#include "window/win_page_file_store.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

PageLines Page(const std::string& line) {
  PageLines lines;
  lines.Append(line);
  return lines;
}

std::vector<fs::path> Contents(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

std::string CreateErrorOf(const fs::path& path, const std::string& line) {
  win::Win32PageFileStore store;
  try {
    SavePageLines(Page(line), path, store);
  } catch (const EFCreateError& e) {
    return e.Message();
  }
  return "(saved)";
}

class Win32PageFileStoreTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  fs::path page_ = folder_.Path() / L"list.htm";
  win::Win32PageFileStore store_;
};

TEST_F(Win32PageFileStoreTest, ReplacesThePageWholeAndLeavesNoTemporaryFile) {
  SavePageLines(Page("a longer earlier page"), page_, store_);
  SavePageLines(Page("new"), page_, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AReadOnlyPageIsRefusedAndKept) {
  SavePageLines(Page("kept"), page_, store_);
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_READONLY));
  if (win::UniqueFile(::CreateFileW(page_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)).valid()) {
    ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system lets the user write read-only files (Wine run as root)";
  }
  const std::string message = CreateErrorOf(page_, "new");
  ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(message.starts_with("Cannot create file \"")) << message;
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, APageHeldOpenWithoutSharingIsRefusedAndKept) {
  SavePageLines(Page("kept"), page_, store_);
  const std::string message = [&] {
    win::UniqueFile held(::CreateFileW(page_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(held.valid());
    return CreateErrorOf(page_, "new");
  }();
  EXPECT_TRUE(message.starts_with("Cannot create file \"" + PathToUtf8(page_) + "\". ")) << message;
  EXPECT_FALSE(message.ends_with(".")) << message;
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
}

TEST_F(Win32PageFileStoreTest, AMissingFolderGivesTheSystemsPathNotFound) {
  const fs::path inMissing = folder_.Path() / L"missing" / L"list.htm";
  // Wine's wording of the system's message, without its full stop.
  EXPECT_EQ(CreateErrorOf(inMissing, "x"), "Cannot create file \"" + PathToUtf8(inMissing) + "\". Path not found");
}

TEST_F(Win32PageFileStoreTest, ADeviceIsWrittenInPlace) {
  SavePageLines(Page("to nowhere"), L"NUL", store_);
  EXPECT_TRUE(Contents(folder_.Path()).empty());
}

// marbelo-page.exe streams its pages through this store.
TEST_F(Win32PageFileStoreTest, AStreamReplacesThePageOnlyWhenItIsWhole) {
  SavePageLines(Page("old"), page_, store_);
  {
    const auto stream = store_.Begin(page_);
    stream->Write("new ");
    stream->Write(std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
    stream->Finish();
  }
  EXPECT_EQ(ReadWholeFile(page_), "new " + std::string(1 << 20, 'x'));
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AStreamEndedUnfinishedKeepsThePageAndLeavesNoTemporaryFile) {
  SavePageLines(Page("old"), page_, store_);
  {
    const auto stream = store_.Begin(page_);
    stream->Write(std::string(1 << 20, 'x'));
  }
  EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

}  // namespace
}  // namespace marbelo::test
