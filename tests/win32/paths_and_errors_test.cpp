// The long form the steps name files by, and what the system's error codes
// mean to the page save.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <system_error>

#include "win32/device_names.h"
#include "win32/error_text.h"
#include "win32/win32_file_steps.h"

namespace marbelo::test {
namespace {

TEST(LongPath, GivesDrivesAndSharesTheirLongFormAndLeavesDevicesAsTheyAre) {
  // The current folder is read so the relative case can be expected in full. A separator is added
  // only when the folder does not already end in one, as a drive's root does.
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

// Microsoft's rules for naming files: a device's name, in any case, with
// an extension or blanks after it is the device; alone it is the device
// named on purpose, and a longer name is a file's.
TEST(DeviceNames, AreRefusedAsFileNamesWithAnythingAfterThem) {
  const struct {
    const wchar_t* name;
    // The expected device name, as it should appear in the message.
    const char* device;  // empty: no refusal
  } cases[] = {
      {L"aux.htm", "AUX"},
      {L"AUX.HTM", "AUX"},
      {L"aux .htm", "AUX"},
      {L"Com1.htm", "COM1"},
      {L"com9.x.y", "COM9"},
      {L"LPT1 ", "LPT1"},
      {L"nul.", "NUL"},
      {L"prn:stream", "PRN"},
      {L"COM\u00B2.htm", "COM\u00B2"},
      {L"lpt\u00B3.txt", "LPT\u00B3"},
      {L"conout$.htm", "CONOUT$"},
      {L"con.", "CON"},
      {L"NUL", ""},
      {L"con", ""},
      {L"COM1", ""},
      {L"auxx.htm", ""},
      {L"com10.htm", ""},
      {L"com0.htm", ""},
      {L" aux.htm", ""},
      {L"page.htm", ""},
      {L"aux_1.htm", ""},
      {L"", ""},
  };
  for (const auto& c : cases) {
    // The error_code is true only when the name is refused; a bare device name, a longer name and
    // an empty name give none.
    const std::error_code refused = win::DeviceNamedAsAFile(c.name);
    const std::string device = c.device;
    EXPECT_EQ(static_cast<bool>(refused), !device.empty()) << PathToUtf8(c.name);
    if (refused) {
      EXPECT_TRUE(refused.message().starts_with(device + " is a device's name on Windows")) << refused.message();
      EXPECT_TRUE(refused.message().ends_with("\\\\.\\" + device + " to write to the device itself"))
          << refused.message();
    }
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
    // Each system code must compare equal to the portable condition the save reasons about, and
    // its message must be the system's own text.
    EXPECT_EQ(win::SystemError(c.code), c.condition) << c.code;
    EXPECT_EQ(win::SystemError(c.code).message(), win::SystemErrorText(c.code)) << c.code;
  }
  // What the save writes in place on: refusals of a new file, never a full disk.
  EXPECT_NE(win::SystemError(ERROR_DISK_FULL), std::errc::permission_denied);
}

}  // namespace
}  // namespace marbelo::test
