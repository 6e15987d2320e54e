/*
 * Tests that Win32PageFileStore, driven through SavePageLines or through a stream from Begin,
 * leaves either the earlier page or the new one whole at the path, and no stray files beside it.
 * The fixture tests use the real system calls in a scratch folder. The parameterized suite hands
 * the store a FailingSteps object, which forwards each file step to Win32FileSteps unless that
 * step is listed to fail with a given code. For each case it then checks which exception was
 * thrown, what stands at the path, which files are left beside it, and the exact message.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/page_file.h"
#include "form_fixture.h"
#include "win32/error_text.h"
#include "win32/page_file_store.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

// A one-line page; the saved file holds the line followed by "\r\n".
PageLines Page(const std::string& line) {
  PageLines lines;
  lines.Append(line);
  return lines;
}

// File names only, in directory_iterator order, which is unspecified; the callers compare against
// at most one name or against emptiness, so the order never matters.
std::vector<fs::path> Contents(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// Returns "(saved)" when the save succeeds; any exception other than EFCreateError propagates out
// of the test.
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
  // Built from folder_, so it must stay declared after folder_.
  fs::path page_ = folder_.Path() / L"list.htm";
  win::Win32PageFileStore store_;
};

// The earlier page is longer than the new one, so any bytes left over from it would show up at the
// end of the file.
TEST_F(Win32PageFileStoreTest, ReplacesThePageWholeAndLeavesNoTemporaryFile) {
  SavePageLines(Page("a longer earlier page"), page_, store_);
  SavePageLines(Page("new"), page_, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AReadOnlyPageIsRefusedAndKept) {
  SavePageLines(Page("kept"), page_, store_);
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_READONLY));
  // Some systems let a write open succeed despite the read-only attribute; the test then cannot
  // show a refusal, so it clears the attribute again and skips.
  if (win::UniqueFile(::CreateFileW(page_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)).valid()) {
    ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this system lets the user write read-only files (Wine run as root)";
  }
  // The attribute is cleared only after the failing save, and before the file is read back.
  const std::string message = CreateErrorOf(page_, "new");
  ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(message.starts_with("Cannot create file \"")) << message;
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, APageHeldOpenWithoutSharingIsRefusedAndKept) {
  SavePageLines(Page("kept"), page_, store_);
  // The lambda scopes the handle opened with sharing mode 0, so the page is locked only while the
  // save is tried and is released before the checks.
  const std::string message = [&] {
    win::UniqueFile held(::CreateFileW(page_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(held.valid());
    return CreateErrorOf(page_, "new");
  }();
  // After the quoted path and ". " comes the system's description, and the message ends without a
  // full stop.
  EXPECT_TRUE(message.starts_with("Cannot create file \"" + PathToUtf8(page_) + "\". ")) << message;
  EXPECT_FALSE(message.ends_with(".")) << message;
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
}

TEST_F(Win32PageFileStoreTest, AMissingFolderGivesTheSystemsPathNotFound) {
  const fs::path inMissing = folder_.Path() / L"missing" / L"list.htm";
  // Wine's wording of the system's message, without its full stop.
  EXPECT_EQ(CreateErrorOf(inMissing, "x"), "Cannot create file \"" + PathToUtf8(inMissing) + "\". Path not found");
}

// A save to the NUL device must not throw, and nothing may be created in the scratch folder.
TEST_F(Win32PageFileStoreTest, ADeviceIsWrittenInPlace) {
  SavePageLines(Page("to nowhere"), L"NUL", store_);
  EXPECT_TRUE(Contents(folder_.Path()).empty());
}

// marbelo-page.exe streams its pages through this store.
TEST_F(Win32PageFileStoreTest, AStreamReplacesThePageOnlyWhenItIsWhole) {
  SavePageLines(Page("old"), page_, store_);
  {
    // 1 << 20 is 1,048,576 bytes, written after "new "; until Finish, the page still reads as the
    // earlier save.
    const auto stream = store_.Begin(page_);
    stream->Write("new ");
    stream->Write(std::string(1 << 20, 'x'));
    EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
    stream->Finish();
  }
  // The stream writes its bytes as given: no "\r\n" is appended, unlike SavePageLines.
  EXPECT_EQ(ReadWholeFile(page_), "new " + std::string(1 << 20, 'x'));
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

// The stream is destroyed without Finish; the earlier page must remain and the temporary file must
// be gone.
TEST_F(Win32PageFileStoreTest, AStreamEndedUnfinishedKeepsThePageAndLeavesNoTemporaryFile) {
  SavePageLines(Page("old"), page_, store_);
  {
    const auto stream = store_.Begin(page_);
    stream->Write(std::string(1 << 20, 'x'));
  }
  EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
  EXPECT_EQ(Contents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

// --- A single failing step, and what the store makes of it ------------------

enum class Step { CreateTemporary, OpenPage, WriteTemporary, Replace, MoveTemporary, RestoreEarlier };

// A step and the Win32 error code it leaves in GetLastError when it fails.
struct Failure {
  Step step;
  DWORD code;
};

// The system's own calls, except that the listed steps fail with their codes.
// A failing replace leaves the files as the system's documentation says that
// code leaves them (with a backup name given); a failing write leaves half of
// the bytes, as a full disk does.
class FailingSteps : public win::Win32FileSteps {
 public:
  // replaceLosesTheTarget only matters for a failing Replace whose code is not 1177.
  explicit FailingSteps(std::vector<Failure> failures, bool replaceLosesTheTarget = false)
      : failures_(std::move(failures)), replaceLosesTheTarget_(replaceLosesTheTarget) {}

  // A path ending in ".tmp" counts as the temporary file; any other path opened with OPEN_EXISTING
  // counts as the page itself. Opens of the page with other dispositions never fail here.
  win::UniqueFile Open(const fs::path& path, DWORD disposition) override {
    const bool temporary = path.extension() == L".tmp";
    std::optional<Step> step;
    if (temporary) step = Step::CreateTemporary;
    if (!temporary && disposition == OPEN_EXISTING) step = Step::OpenPage;
    if (step && Fails(*step)) return win::UniqueFile(INVALID_HANDLE_VALUE);
    win::UniqueFile file = win::Win32FileSteps::Open(path, disposition);
    // This raw handle is not owned. It is kept only so that Write can tell writes to the temporary
    // file from other writes.
    if (temporary) temporaryFile_ = file.get();
    return file;
  }
  bool Write(const win::UniqueFile& file, std::string_view bytes) override {
    // Fails has already set the failure code. That code is read back, half of the bytes are really
    // written (a 5-byte write leaves 2), and the code is set again, because the real write may
    // overwrite it.
    if (file.get() != temporaryFile_ || !Fails(Step::WriteTemporary)) return win::Win32FileSteps::Write(file, bytes);
    const DWORD code = ::GetLastError();
    win::Win32FileSteps::Write(file, bytes.substr(0, bytes.size() / 2));
    ::SetLastError(code);
    return false;
  }
  // On code 1177 the target is moved to the backup name. Otherwise the target is deleted only when
  // replaceLosesTheTarget_ is set. The replacement file is never touched.
  bool Replace(const fs::path& target, const fs::path& replacement, const fs::path& backup) override {
    const auto failure = Find(Step::Replace);
    if (!failure) return win::Win32FileSteps::Replace(target, replacement, backup);
    if (failure->code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      ::MoveFileW(target.c_str(), backup.c_str());  // the replaced file under the backup name, nothing at the target
    } else if (replaceLosesTheTarget_) {
      ::DeleteFileW(target.c_str());  // what 1176 leaves when no backup name is given
    }
    ::SetLastError(failure->code);
    return false;
  }
  bool Move(const fs::path& from, const fs::path& to) override {
    // A move from a ".bak" file is the earlier page being put back; any other move is the
    // temporary file going to the page's path.
    if (Fails(from.extension() == L".bak" ? Step::RestoreEarlier : Step::MoveTemporary)) return false;
    return win::Win32FileSteps::Move(from, to);
  }

 private:
  // Only the first entry for a step counts; later entries for the same step are ignored.
  std::optional<Failure> Find(Step step) const {
    for (const Failure& failure : failures_) {
      if (failure.step == step) return failure;
    }
    return std::nullopt;
  }
  // Sets the last error only when the step is listed, so steps that succeed leave it as it was.
  bool Fails(Step step) const {
    const auto failure = Find(step);
    if (failure) ::SetLastError(failure->code);
    return failure.has_value();
  }

  std::vector<Failure> failures_;
  bool replaceLosesTheTarget_;
  HANDLE temporaryFile_ = INVALID_HANDLE_VALUE;
};

// Which of the two exceptions SavePageLines throws, if any.
enum class Outcome { Saved, CreateError, WriteError };
// What must stand at the page's path after the save.
enum class Left { EarlierPage, NewPage, Nothing };

// Filled positionally in the instantiation below, so the field order is part of every case.
struct StepCase {
  const char* name;
  std::vector<Failure> failures;
  bool earlierPage;  // a page stands at the path before the save
  Outcome outcome;
  Left atTarget;
  bool replaceLosesTheTarget = false;
  bool newPageKeptBeside = false;      // the temporary file, named in the message
  bool earlierPageKeptBeside = false;  // the backup file, named in the message
};

// The system's description, as the message carries it: without its closing full stop.
std::string Description(DWORD code) {
  // Strips trailing spaces, CR, LF and dots. For example, "Text.\r\n" becomes "Text".
  std::string text = win::SystemErrorText(code);
  while (!text.empty() && std::string_view(" \r\n.").find(text.back()) != std::string_view::npos) text.pop_back();
  return text;
}

class Win32StepFailureTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(Win32StepFailureTest, LeavesTheEarlierPageOrTheNewOneWholeAndOnlyAPageThatHasNoOtherPlace) {
  const StepCase& c = GetParam();
  ScratchFolder folder;
  const fs::path page = folder.Path() / L"list.htm";
  const std::string earlier = "the earlier page, longer than the new one\r\n";
  // The earlier page is written by a store without failures, so only the save under test meets
  // them.
  if (c.earlierPage) {
    win::Win32PageFileStore plain;
    SavePageLines(Page("the earlier page, longer than the new one"), page, plain);
  }
  FailingSteps steps(c.failures, c.replaceLosesTheTarget);
  win::Win32PageFileStore store(steps);
  std::string message = "(saved)";
  try {
    SavePageLines(Page("new"), page, store);
    // Reached only when no exception was thrown, so the case must expect Saved.
    EXPECT_EQ(c.outcome, Outcome::Saved);
  } catch (const EFCreateError& e) {
    EXPECT_EQ(c.outcome, Outcome::CreateError);
    message = e.Message();
  } catch (const EWriteError& e) {
    EXPECT_EQ(c.outcome, Outcome::WriteError);
    message = e.Message();
  }

  switch (c.atTarget) {
    case Left::EarlierPage:
      EXPECT_EQ(ReadWholeFile(page), earlier);
      break;
    case Left::NewPage:
      EXPECT_EQ(ReadWholeFile(page), "new\r\n");
      break;
    case Left::Nothing:
      EXPECT_FALSE(fs::exists(page));
      break;
  }
  std::vector<fs::path> expected;
  if (c.atTarget != Left::Nothing) expected.push_back(L"list.htm");
  std::vector<fs::path> beside;
  for (const fs::path& name : Contents(folder.Path())) {
    if (name != L"list.htm") beside.push_back(name);
  }
  // Checks the content of the first file beside the page that has the given extension, and returns
  // its full path in double quotes, as the message quotes it. If there is no such file, it records
  // a failure and returns "?".
  const auto keptAs = [&](const wchar_t* extension, const std::string& content) -> std::string {
    for (const fs::path& name : beside) {
      if (name.extension() == extension) {
        EXPECT_EQ(ReadWholeFile(folder.Path() / name), content) << name.string();
        std::string quoted(1, '"');
        quoted += PathToUtf8(folder.Path() / name);
        return quoted + '"';
      }
    }
    ADD_FAILURE() << "no " << fs::path(extension).string() << " file kept";
    return "?";
  };
  // Each flag stands for one file left beside the page; NothingCanBeMovedBothPagesKept, for
  // example, expects two.
  EXPECT_EQ(beside.size(), std::size_t{c.newPageKeptBeside} + std::size_t{c.earlierPageKeptBeside})
      << "files left beside the page";

  const std::string prefix = "Cannot create file \"" + PathToUtf8(page) + "\". ";
  if (c.outcome == Outcome::WriteError) {
    EXPECT_EQ(message, "Stream write error");
  }
  if (c.outcome == Outcome::CreateError) {
    // The message describes the last listed failure. In NothingCanBeMovedBothPagesKept that is the
    // RestoreEarlier step's ERROR_ACCESS_DENIED, not the 1177 from the replace.
    const DWORD code = c.failures.back().code;
    std::string reason = Description(code);
    // The full message reads: prefix, description, ". The new page is kept as " plus the quoted
    // .tmp path, then ", the earlier one as " plus the quoted .bak path.
    if (c.newPageKeptBeside) reason += ". The new page is kept as " + keptAs(L".tmp", "new\r\n");
    if (c.earlierPageKeptBeside) reason += ", the earlier one as " + keptAs(L".bak", earlier);
    EXPECT_EQ(message, prefix + reason);
  }
}

// These numbers are the ones the comments in FailingSteps refer to.
constexpr DWORD kCannotDeleteReplaced = ERROR_UNABLE_TO_REMOVE_REPLACED;  // 1175
constexpr DWORD kCannotRename = ERROR_UNABLE_TO_MOVE_REPLACEMENT;         // 1176
constexpr DWORD kCannotMove = ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;         // 1177

// The name field becomes the test's name, so each name must be unique and a valid identifier. A
// temporary file that cannot be created, or a replace that fails on its own, still ends with the
// new page saved and nothing beside it.
INSTANTIATE_TEST_SUITE_P(
    Steps, Win32StepFailureTest,
    ::testing::Values(
        // One step fails.
        StepCase{"NoTemporaryFileAllowed", {{Step::CreateTemporary, ERROR_ACCESS_DENIED}}, true, Outcome::Saved,
                 Left::NewPage},
        StepCase{"NoRoomForATemporaryFile", {{Step::CreateTemporary, ERROR_DISK_FULL}}, true, Outcome::Saved,
                 Left::NewPage},
        StepCase{"ReadOnlyPage", {{Step::OpenPage, ERROR_ACCESS_DENIED}}, true, Outcome::CreateError,
                 Left::EarlierPage},
        StepCase{"WriteProtectedMedium", {{Step::OpenPage, ERROR_WRITE_PROTECT}}, true, Outcome::CreateError,
                 Left::EarlierPage},
        StepCase{"DiskFullWhileWriting", {{Step::WriteTemporary, ERROR_DISK_FULL}}, true, Outcome::WriteError,
                 Left::EarlierPage},
        StepCase{"NewPageDiskFullWhileWriting", {{Step::WriteTemporary, ERROR_DISK_FULL}}, false, Outcome::WriteError,
                 Left::Nothing},
        StepCase{"ReplacedFileNotDeleted", {{Step::Replace, kCannotDeleteReplaced}}, true, Outcome::Saved,
                 Left::NewPage},
        StepCase{"ReplacementNotRenamed", {{Step::Replace, kCannotRename}}, true, Outcome::Saved, Left::NewPage},
        StepCase{"ReplacementNotMoved", {{Step::Replace, kCannotMove}}, true, Outcome::Saved, Left::NewPage},
        StepCase{"ReplaceRefused", {{Step::Replace, ERROR_ACCESS_DENIED}}, true, Outcome::Saved, Left::NewPage},
        StepCase{"ReplaceOnAFullDisk", {{Step::Replace, ERROR_DISK_FULL}}, true, Outcome::Saved, Left::NewPage},
        StepCase{"ReplaceTookTheEarlierPageAway", {{Step::Replace, kCannotRename}}, true, Outcome::Saved,
                 Left::NewPage, true},
        StepCase{"NewPageNotMoved", {{Step::MoveTemporary, ERROR_ACCESS_DENIED}}, false, Outcome::CreateError,
                 Left::Nothing},
        // The replace fails, and so does what follows it.
        StepCase{"ReplacedFileNotDeletedNorMoved",
                 {{Step::Replace, kCannotDeleteReplaced}, {Step::MoveTemporary, ERROR_ACCESS_DENIED}}, true,
                 Outcome::CreateError, Left::EarlierPage},
        StepCase{"ReplacementNotRenamedNorMoved",
                 {{Step::Replace, kCannotRename}, {Step::MoveTemporary, ERROR_ACCESS_DENIED}}, true,
                 Outcome::CreateError, Left::EarlierPage},
        StepCase{"ReplacementNotMovedTwiceTheEarlierPageBack",
                 {{Step::Replace, kCannotMove}, {Step::MoveTemporary, ERROR_ACCESS_DENIED}}, true,
                 Outcome::CreateError, Left::EarlierPage},
        StepCase{"NothingCanBeMovedBothPagesKept",
                 {{Step::Replace, kCannotMove},
                  {Step::MoveTemporary, ERROR_ACCESS_DENIED},
                  {Step::RestoreEarlier, ERROR_ACCESS_DENIED}},
                 true, Outcome::CreateError, Left::Nothing, false, true, true},
        StepCase{"EarlierPageGoneNewOneNotMovedAndKept",
                 {{Step::Replace, kCannotRename}, {Step::MoveTemporary, ERROR_ACCESS_DENIED}}, true,
                 Outcome::CreateError, Left::Nothing, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace marbelo::test
