#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace marbelo::test {
namespace {

std::wstring ProgramPath() {
  std::wstring exe = std::filesystem::path(MARBELO_EXE).make_preferred().wstring();
  if (exe.size() > 1 && exe[0] == L'\\') exe = L"Z:" + exe;  // a Linux path, seen from Wine
  return exe;
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(ProgramPath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    version_.resize(size);
    ASSERT_TRUE(::GetFileVersionInfoW(ProgramPath().c_str(), 0, size, version_.data()));
  }
  std::wstring String(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
    if (!::VerQueryValueW(version_.data(), path.c_str(), &value, &length)) return L"(missing)";
    return length ? std::wstring(static_cast<const wchar_t*>(value)) : std::wstring();
  }
  std::vector<BYTE> version_;
};

TEST_F(ProgramResources, VersionRecordIsRussianCodePage1251WithItsFields) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(version_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(3, 0));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(3, 0));
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(::VerQueryValueW(version_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 0x04E3);

  EXPECT_EQ(String(L"FileVersion"), L"1.0.0.3");
  EXPECT_EQ(String(L"ProductVersion"), L"1.0");
  EXPECT_EQ(String(L"FileDescription"), L"Marbelo");
  EXPECT_EQ(String(L"ProductName"), L"Marbelo");
  EXPECT_EQ(String(L"LegalTrademarks"), L"");
  for (const wchar_t* chosen : {L"CompanyName", L"LegalCopyright", L"InternalName", L"OriginalFilename", L"Comments"}) {
    EXPECT_NE(String(chosen), L"(missing)") << chosen;
  }
}

#pragma pack(push, 2)
struct IconGroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct IconGroup {
  WORD reserved, type, count;
  IconGroupEntry entries[1];
};
#pragma pack(pop)

TEST(ProgramIcon, MainIconHoldsFourSizesAtSixteenAndTwoHundredFiftySixColours) {
  const HMODULE program = ::LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  const HRSRC found = ::FindResourceExW(program, RT_GROUP_ICON, L"MAINICON", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
  ASSERT_NE(found, nullptr) << "MAINICON in language 1049";
  const auto* group = static_cast<const IconGroup*>(::LockResource(::LoadResource(program, found)));
  ASSERT_NE(group, nullptr);
  std::set<std::pair<int, int>> images;
  for (WORD i = 0; i < group->count; ++i) images.insert({group->entries[i].width, group->entries[i].bitCount});
  EXPECT_EQ(images, (std::set<std::pair<int, int>>{{16, 4}, {16, 8}, {24, 4}, {24, 8}, {32, 4}, {32, 8}, {48, 4}, {48, 8}}));
  ::FreeLibrary(program);
}

}  // namespace
}  // namespace marbelo::test
