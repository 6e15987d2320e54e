// The page file on the system's own file calls: what the window writes its
// pages through, and marbelo-page.exe streams them through.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/page_file.h"
#include "tests/support/failing_steps.h"
#include "tests/support/folder_contents.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
#include "win32/error_text.h"
#include "win32/handles.h"
#include "win32/page_file_store.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

std::string CreateErrorOf(const fs::path& path, const std::string& line) {
  win::Win32PageFileStore store;
  try {
    SavePageLines(OneLinePage(line), path, store);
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
  SavePageLines(OneLinePage("a longer earlier page"), page_, store_);
  SavePageLines(OneLinePage("new"), page_, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AReadOnlyPageIsRefusedAndKept) {
  SavePageLines(OneLinePage("kept"), page_, store_);
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string message = CreateErrorOf(page_, "new");
  ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(message, "Cannot create file \"" + PathToUtf8(page_) + "\". " +
                         std::string(WithoutClosingStop(win::SystemErrorText(ERROR_ACCESS_DENIED))));
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, APageHeldOpenWithoutSharingIsRefusedAndKept) {
  SavePageLines(OneLinePage("kept"), page_, store_);
  const std::string message = [&] {
    win::UniqueFile held(::CreateFileW(page_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(held.valid());
    return CreateErrorOf(page_, "new");
  }();
  EXPECT_TRUE(message.starts_with("Cannot create file \"" + PathToUtf8(page_) + "\". ")) << message;
  EXPECT_FALSE(message.ends_with(".")) << message;
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AMissingFolderGivesTheSystemsPathNotFound) {
  const fs::path inMissing = folder_.Path() / L"missing" / L"list.htm";
  // Wine's wording of the system's message, without its full stop.
  EXPECT_EQ(CreateErrorOf(inMissing, "x"), "Cannot create file \"" + PathToUtf8(inMissing) + "\". Path not found");
}

TEST_F(Win32PageFileStoreTest, ADeviceIsWrittenInPlace) {
  for (const wchar_t* device : {L"NUL", L"nul", L"NUL.htm"}) {
    EXPECT_EQ(store_.KindOf(device), TargetKind::Special) << fs::path(device).string();
    SavePageLines(OneLinePage("to nowhere"), device, store_);
  }
  EXPECT_TRUE(FolderContents(folder_.Path()).empty());
}

TEST_F(Win32PageFileStoreTest, AReplacedPageKeepsItsAttributes) {
  SavePageLines(OneLinePage("old"), page_, store_);
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  SavePageLines(OneLinePage("new"), page_, store_);
  EXPECT_EQ(::GetFileAttributesW(page_.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
  ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
}

// Near MAX_PATH the temporary file's path passes it: the long form still makes one.
TEST_F(Win32PageFileStoreTest, APathNearMaxPathKeepsItsPageWhenTheNewOneFails) {
  // A folder of 240 characters: its page's path has 249, its temporary file's more than 260.
  const std::size_t base = folder_.Path().native().size() + 1;
  ASSERT_LT(base, 200u);
  const fs::path folder = folder_.Path() / std::wstring(240 - base, L'f');
  ASSERT_TRUE(fs::create_directory(folder));
  const fs::path page = folder / L"list.htm";
  ASSERT_EQ(page.native().size(), 249u);
  SavePageLines(OneLinePage("the earlier page"), page, store_);

  FailingSteps steps(win::Win32FileSteps::System(),
                     {{Step::Write, win::SystemError(ERROR_DISK_FULL), /*succeedFirst=*/1}});
  win::Win32PageFileStore failing(steps);
  try {
    StreamPageFile(page, failing, [](ByteSink& sink) {
      sink.Write(std::string(64 << 10, 'x'));
      sink.Write(std::string(64 << 10, 'y'));
    });
    ADD_FAILURE() << "saved";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Cause(), std::errc::no_space_on_device);
  }
  EXPECT_EQ(ReadWholeFile(page), "the earlier page\r\n");
  EXPECT_EQ(FolderContents(folder), std::vector<fs::path>{page.filename()});

  SavePageLines(OneLinePage("new"), page, store_);
  EXPECT_EQ(ReadWholeFile(page), "new\r\n");
  EXPECT_EQ(FolderContents(folder), std::vector<fs::path>{page.filename()});
}

// The system's steps, except that "link.htm" is a link (a reparse point),
// to "real.htm" or to nothing, as Windows shows one; the new files made are counted.
class LinkSteps : public win::Win32FileSteps {
 public:
  LinkSteps(NativePath link, NativePath real) : link_(std::move(link)), real_(std::move(real)) {}
  int temporaryFiles = 0;

  std::error_code CreateNew(const NativePath& path, std::unique_ptr<File>& file) override {
    ++temporaryFiles;
    return win::Win32FileSteps::CreateNew(path, file);
  }

 protected:
  DWORD Attributes(const NativePath& path) override {
    if (path == link_) return FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
    return win::Win32FileSteps::Attributes(path);
  }
  std::error_code FollowLink(const NativePath& link, Target& target) override {
    target = real_.empty() ? Target{TargetKind::Unresolved, link} : Target{TargetKind::RegularFile, real_};
    return {};
  }

 private:
  NativePath link_, real_;
};

TEST_F(Win32PageFileStoreTest, ALinkIsWrittenThroughAndStays) {
  const fs::path link = folder_.Path() / L"link.htm", real = folder_.Path() / L"real.htm";
  SavePageLines(OneLinePage("the link"), link, store_);
  SavePageLines(OneLinePage("old"), real, store_);
  LinkSteps steps(link, real);
  win::Win32PageFileStore through(steps);
  SavePageLines(OneLinePage("new"), link, through);
  EXPECT_EQ(ReadWholeFile(real), "new\r\n");
  EXPECT_EQ(ReadWholeFile(link), "the link\r\n") << "the link itself is not replaced";
  EXPECT_EQ(steps.temporaryFiles, 1) << "the file it names is replaced whole";
  EXPECT_EQ(FolderContents(folder_.Path()), (std::vector<fs::path>{L"link.htm", L"real.htm"}));
}

TEST_F(Win32PageFileStoreTest, ALinkToNothingIsWrittenThroughInPlace) {
  const fs::path link = folder_.Path() / L"link.htm";
  SavePageLines(OneLinePage("old"), link, store_);
  LinkSteps steps(link, NativePath());
  win::Win32PageFileStore through(steps);
  SavePageLines(OneLinePage("new"), link, through);
  // Here the "link" is a plain file: what the system makes at the other end of a real one is this.
  EXPECT_EQ(ReadWholeFile(link), "new\r\n");
  EXPECT_EQ(steps.temporaryFiles, 0) << "nothing to replace: the page is created through the link";
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"link.htm"});
}

// marbelo-page.exe streams its pages through this store.
TEST_F(Win32PageFileStoreTest, AStreamReplacesThePageOnlyWhenItIsWhole) {
  SavePageLines(OneLinePage("old"), page_, store_);
  {
    const auto stream = store_.Begin(page_);
    stream->Write("new ");
    stream->Write(std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
    stream->Finish();
  }
  EXPECT_EQ(ReadWholeFile(page_), "new " + std::string(1 << 20, 'x'));
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AStreamEndedUnfinishedKeepsThePageAndLeavesNoTemporaryFile) {
  SavePageLines(OneLinePage("old"), page_, store_);
  {
    const auto stream = store_.Begin(page_);
    stream->Write(std::string(1 << 20, 'x'));
  }
  EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

// --- A failing step, and what the store makes of it -------------------------

std::error_code Code(DWORD value) { return win::SystemError(value); }

class Win32StepFailureTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(Win32StepFailureTest, LeavesTheOldPageOrTheNewOneWholeAndNothingBesideIt) {
  CheckStepCase(GetParam(), win::Win32FileSteps::System());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Win32StepFailureTest,
    ::testing::Values(
        StepCase{"PageCannotBeWritten", {{Step::CheckReplaceable, Code(ERROR_ACCESS_DENIED)}}, true,
                 Outcome::CreateError},
        StepCase{"PageHeldOpen", {{Step::CheckReplaceable, Code(ERROR_SHARING_VIOLATION)}}, true,
                 Outcome::CreateError},
        StepCase{"WriteProtectedMedium", {{Step::CheckReplaceable, Code(ERROR_WRITE_PROTECT)}}, true,
                 Outcome::CreateError},
        StepCase{"NewPageFolderMissing", {{Step::CreateTemporary, Code(ERROR_PATH_NOT_FOUND)}}, false,
                 Outcome::CreateError},
        StepCase{"NoTemporaryFileAllowed", {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}}, true,
                 Outcome::Saved},
        StepCase{"NoRoomForATemporaryFile", {{Step::CreateTemporary, Code(ERROR_DISK_FULL)}}, true, Outcome::Saved},
        StepCase{"NewPageNoFileAllowed", {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}}, false,
                 Outcome::CreateError},
        StepCase{"InPlaceDiskFull",
                 {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}, {Step::Write, Code(ERROR_DISK_FULL)}}, true,
                 Outcome::IncompletePage},
        StepCase{"DiskFullWhileWriting", {{Step::Write, Code(ERROR_DISK_FULL)}}, true, Outcome::WriteError},
        StepCase{"NewPageDiskFullWhileWriting", {{Step::Write, Code(ERROR_DISK_FULL)}}, false, Outcome::WriteError},
        StepCase{"FlushFails", {{Step::Flush, Code(ERROR_IO_DEVICE)}}, true, Outcome::WriteError},
        StepCase{"CloseFails", {{Step::Close, Code(ERROR_DISK_FULL)}}, true, Outcome::WriteError},
        StepCase{"AttributesNotKept", {{Step::KeepAttributes, Code(ERROR_ACCESS_DENIED)}}, true,
                 Outcome::CreateError},
        StepCase{"MoveRefused", {{Step::Replace, Code(ERROR_ACCESS_DENIED)}}, true, Outcome::CreateError},
        StepCase{"MoveOnAFullDisk", {{Step::Replace, Code(ERROR_DISK_FULL)}}, true, Outcome::CreateError},
        StepCase{"NewPageMoveRefused", {{Step::Replace, Code(ERROR_ACCESS_DENIED)}}, false, Outcome::CreateError}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace marbelo::test
