// The Windows steps when a single step of a save fails with the code the
// system gives: the page that was there stays whole or the new one stands
// whole in its place, and nothing is left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/failing_steps.h"
#include "win32/error_text.h"
#include "win32/win32_file_steps.h"

namespace marbelo::test {
namespace {

std::error_code Code(DWORD value) { return win::SystemError(value); }

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD kQuotaExceeded = 1295;

class Win32StepFailureTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(Win32StepFailureTest, LeavesTheOldPageOrTheNewOneWholeAndNothingBesideIt) {
  win::Win32FileSteps system;
  CheckStepCase(GetParam(), system);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Win32StepFailureTest,
    ::testing::Values(
        // Refused before a byte is written.
        StepCase{"FolderMissing", {{Step::OpenFolder, Code(ERROR_PATH_NOT_FOUND)}}, false, Outcome::CreateError},
        StepCase{"FolderHeldByAnother", {{Step::OpenFolder, Code(ERROR_SHARING_VIOLATION)}}, true,
                 Outcome::CreateError},
        StepCase{"PageCannotBeWritten", {{Step::CheckReplaceable, Code(ERROR_ACCESS_DENIED)}}, true,
                 Outcome::CreateError},
        StepCase{"PageHeldOpen", {{Step::CheckReplaceable, Code(ERROR_SHARING_VIOLATION)}}, true,
                 Outcome::CreateError},
        StepCase{"WriteProtectedMedium", {{Step::CheckReplaceable, Code(ERROR_WRITE_PROTECT)}}, true,
                 Outcome::CreateError},
        // A full disk or a used-up quota is never a reason to write over the old page.
        StepCase{"DiskFullRefusesTheSave", {{Step::CreateTemporary, Code(ERROR_DISK_FULL)}}, true,
                 Outcome::CreateError},
        StepCase{"HandleDiskFullRefusesTheSave", {{Step::CreateTemporary, Code(ERROR_HANDLE_DISK_FULL)}}, true,
                 Outcome::CreateError},
        StepCase{"QuotaExceededRefusesTheSave", {{Step::CreateTemporary, Code(kQuotaExceeded)}}, true,
                 Outcome::CreateError},
        StepCase{"EveryTemporaryNameTaken", {{Step::CreateTemporary, Code(ERROR_FILE_EXISTS)}}, true,
                 Outcome::CreateError},
        StepCase{"NewPageFolderMissing", {{Step::CreateTemporary, Code(ERROR_PATH_NOT_FOUND)}}, false,
                 Outcome::CreateError},
        // The folder takes no new file: the page itself is written, and a failure then says it is incomplete.
        StepCase{"NoTemporaryFileAllowed", {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}}, true,
                 Outcome::Saved},
        StepCase{"NoTemporaryFileOnAWriteProtectedFolder", {{Step::CreateTemporary, Code(ERROR_WRITE_PROTECT)}}, true,
                 Outcome::Saved},
        StepCase{"NewPageNoFileAllowed", {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}}, false,
                 Outcome::CreateError},
        StepCase{"InPlaceRefused",
                 {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}, {Step::OpenInPlace, Code(ERROR_ACCESS_DENIED)}},
                 true, Outcome::CreateError},
        StepCase{"InPlaceDiskFull",
                 {{Step::CreateTemporary, Code(ERROR_ACCESS_DENIED)}, {Step::Write, Code(ERROR_DISK_FULL)}}, true,
                 Outcome::IncompletePage},
        // A step of the temporary file fails: the old page stays whole.
        StepCase{"DiskFullWhileWriting", {{Step::Write, Code(ERROR_DISK_FULL)}}, true, Outcome::WriteError},
        StepCase{"QuotaExceededWhileWriting", {{Step::Write, Code(kQuotaExceeded)}}, true, Outcome::WriteError},
        StepCase{"NewPageDiskFullWhileWriting", {{Step::Write, Code(ERROR_DISK_FULL)}}, false, Outcome::WriteError},
        StepCase{"AttributesNotKept", {{Step::KeepAttributes, Code(ERROR_ACCESS_DENIED)}}, true, Outcome::CreateError},
        StepCase{"NewPageAttributesNotSet", {{Step::KeepAttributes, Code(ERROR_ACCESS_DENIED)}}, false,
                 Outcome::CreateError},
        StepCase{"FlushFails", {{Step::Flush, Code(ERROR_IO_DEVICE)}}, true, Outcome::WriteError},
        StepCase{"CloseFails", {{Step::Close, Code(ERROR_DISK_FULL)}}, true, Outcome::WriteError},
        StepCase{"MoveRefused", {{Step::Replace, Code(ERROR_ACCESS_DENIED)}}, true, Outcome::CreateError},
        StepCase{"MoveWhilePageHeldOpen", {{Step::Replace, Code(ERROR_SHARING_VIOLATION)}}, true,
                 Outcome::CreateError},
        StepCase{"MoveOnAFullDisk", {{Step::Replace, Code(ERROR_DISK_FULL)}}, true, Outcome::CreateError},
        StepCase{"NewPageMoveRefused", {{Step::Replace, Code(ERROR_ACCESS_DENIED)}}, false, Outcome::CreateError},
        // After the move: the new page stands, and the failure says it may not survive a crash.
        StepCase{"FolderFlushFails", {{Step::FlushFolder, Code(ERROR_IO_DEVICE)}}, true, Outcome::UnflushedNewPage},
        // Windows has no unnamed files: none is ever linked.
        StepCase{"NothingIsLinked", {{Step::Link, Code(ERROR_NOT_SUPPORTED)}}, true, Outcome::Saved}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace marbelo::test
