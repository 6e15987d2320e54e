// The Windows steps when a single step of a save fails with the code the
// system gives: the page that was there stays whole or the new one stands
// whole in its place, and nothing is left beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/failing_steps.h"
#include "tests/support/step_table.h"
#include "win32/error_text.h"
#include "win32/win32_file_steps.h"
#include "core/unreachable.h"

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

// The system's codes for the shared table's reasons.
std::error_code Win32Code(Why why) {
  switch (why) {
    case Why::NotFound: return Code(ERROR_PATH_NOT_FOUND);
    case Why::AccessDenied: return Code(ERROR_ACCESS_DENIED);
    case Why::NotPermitted: return Code(ERROR_ACCESS_DENIED);
    case Why::ReadOnly: return Code(ERROR_WRITE_PROTECT);
    case Why::Busy: return Code(ERROR_SHARING_VIOLATION);
    case Why::DiskFull: return Code(ERROR_DISK_FULL);
    case Why::QuotaExceeded: return Code(kQuotaExceeded);
    case Why::NameTaken: return Code(ERROR_FILE_EXISTS);
    case Why::IoError: return Code(ERROR_IO_DEVICE);
    case Why::LinkLoop: return Code(ERROR_CANT_RESOLVE_FILENAME);
    case Why::NotSupported: return Code(ERROR_NOT_SUPPORTED);
  }
  NotAValueOfItsEnum();
}

INSTANTIATE_TEST_SUITE_P(Shared, Win32StepFailureTest, ::testing::ValuesIn(StepCasesOf(SharedStepRows(), Win32Code)),
                         [](const auto& param) { return std::string(param.param.name); });

// The system's own: its other word for a full disk, and no unnamed file ever to name.
INSTANTIATE_TEST_SUITE_P(
    Windows, Win32StepFailureTest,
    ::testing::Values(StepCase{"HandleDiskFullRefusesTheSave",
                               {{Step::CreateTemporary, Code(ERROR_HANDLE_DISK_FULL)}},
                               true,
                               Outcome::CreateError},
                      StepCase{"NothingIsLinked", {{Step::Link, Code(ERROR_NOT_SUPPORTED)}}, true, Outcome::Saved}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace marbelo::test
