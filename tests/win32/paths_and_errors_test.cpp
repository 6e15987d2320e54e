// The long form the steps name files by, and what the system's error codes
// mean to the page save.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "win32/error_text.h"
#include "win32/win32_file_steps.h"

namespace marbelo::test {
namespace {

TEST(LongPath, GivesDrivesAndSharesTheirLongFormAndLeavesDevicesAsTheyAre) {
  wchar_t current[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
  const std::wstring here = current;
  const std::wstring hereWithSeparator = here.ends_with(L'\\') ? here : here + L"\\";
  const struct {
    std::wstring path, expected;
  } cases[] = {
      {L"C:\\pages\\list.htm", L"\\\\?\\C:\\pages\\list.htm"},
      {L"C:/pages/list.htm", L"\\\\?\\C:\\pages\\list.htm"},
      {L"C:\\pages\\old\\..\\list.htm", L"\\\\?\\C:\\pages\\list.htm"},
      {L"\\\\server\\share\\list.htm", L"\\\\?\\UNC\\server\\share\\list.htm"},
      {L"//server/share/list.htm", L"\\\\?\\UNC\\server\\share\\list.htm"},
      {L"\\\\?\\C:\\pages\\list.htm", L"\\\\?\\C:\\pages\\list.htm"},
      {L"\\\\?\\UNC\\server\\share\\list.htm", L"\\\\?\\UNC\\server\\share\\list.htm"},
      {L"\\\\.\\C:\\pages\\list.htm", L"\\\\?\\C:\\pages\\list.htm"},
      {L"\\\\.\\pipe\\pages", L"\\\\.\\pipe\\pages"},
      {L"NUL", L"\\\\.\\NUL"},
      {L"list.htm", L"\\\\?\\" + hereWithSeparator + L"list.htm"},
  };
  for (const auto& c : cases) EXPECT_EQ(win::LongPath(c.path), c.expected) << PathToUtf8(c.path);
}

TEST(LongPath, TellsDevicesFromFiles) {
  for (const wchar_t* device : {L"NUL", L"con", L"NUL.htm", L"\\\\.\\NUL", L"\\\\.\\pipe\\pages"}) {
    EXPECT_TRUE(win::IsDevicePath(device)) << PathToUtf8(device);
  }
  for (const wchar_t* file : {L"list.htm", L"C:\\nul\\list.htm", L"\\\\.\\C:\\list.htm", L"\\\\server\\share\\nul.x"}) {
    EXPECT_FALSE(win::IsDevicePath(file)) << PathToUtf8(file);
  }
}

TEST(SystemErrors, CompareWithTheConditionsThePageSaveReasonsAbout) {
  const struct {
    DWORD code;
    std::errc condition;
  } cases[] = {
      {ERROR_DISK_FULL, std::errc::no_space_on_device},
      {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
      {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, std::errc::no_space_on_device},
      {ERROR_NOT_ENOUGH_QUOTA, std::errc::not_enough_memory},
      {ERROR_NOT_SUPPORTED, std::errc::operation_not_supported},
      {ERROR_CALL_NOT_IMPLEMENTED, std::errc::operation_not_supported},
      {ERROR_ACCESS_DENIED, std::errc::permission_denied},
      {ERROR_WRITE_PROTECT, std::errc::read_only_file_system},
      {ERROR_TOO_MANY_LINKS, std::errc::too_many_links},
      {ERROR_FILE_EXISTS, std::errc::file_exists},
      {ERROR_ALREADY_EXISTS, std::errc::file_exists},
      {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
      {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
      {ERROR_SHARING_VIOLATION, std::errc::device_or_resource_busy},
      {ERROR_BROKEN_PIPE, std::errc::broken_pipe},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(win::SystemError(c.code), c.condition) << c.code;
    EXPECT_EQ(win::SystemError(c.code).message(), win::SystemErrorText(c.code)) << c.code;
  }
  // What the save writes in place on: refusals of a new file, never a full disk.
  EXPECT_NE(win::SystemError(ERROR_DISK_FULL), std::errc::permission_denied);
}

}  // namespace
}  // namespace marbelo::test
