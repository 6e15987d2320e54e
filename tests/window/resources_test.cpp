/*
 * Checks what the built Marbelo executable carries: the version record, the main icon group, the
 * manifest as the system loader reads it, the glyph bitmaps, and the import table.
 * ProgramResources reads the version record through the version API. ProgramModule maps the file
 * as data for raw resource bytes. ImportedFunctions parses the file's PE headers from its bytes.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/resource_ids.h"
#include "resources/version.h"
#include "tests/support/read_file.h"

namespace marbelo::test {
namespace {

std::wstring ProgramPath() {
  std::wstring exe = std::filesystem::path(MARBELO_EXE).make_preferred().wstring();
  // Under Wine, a Linux path such as "/build/Marbelo.exe" becomes "\build\Marbelo.exe" after
  // make_preferred, and is then reached through drive Z:.
  if (exe.size() > 1 && exe[0] == L'\\') exe = L"Z:" + exe;  // a Linux path, seen from Wine
  return exe;
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD ignored = 0;
    // A size of 0 means the file has no version record, and the test stops here.
    const DWORD size = ::GetFileVersionInfoSizeW(ProgramPath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    version_.resize(size);
    ASSERT_TRUE(::GetFileVersionInfoW(ProgramPath().c_str(), 0, size, version_.data()));
  }
  std::wstring String(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    // The block name joins language 0x0419 and code page 0x04E3, the same pair the Translation
    // check expects.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E3\\") + name;
    if (!::VerQueryValueW(version_.data(), path.c_str(), &value, &length)) return L"(missing)";
    // "(missing)" marks an absent field; a present field of length 0 reads as an empty string.
    return length ? std::wstring(static_cast<const wchar_t*>(value)) : std::wstring();
  }
  std::vector<BYTE> version_;
};

TEST_F(ProgramResources, VersionRecordIsRussianCodePage1251WithItsFields) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(version_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The version's one home is resources/version.h: its numbers and its texts must agree.
  const std::string numbers = std::to_string(MARBELO_VERSION_MAJOR) + "." + std::to_string(MARBELO_VERSION_MINOR) +
                              "." + std::to_string(MARBELO_VERSION_PATCH) + "." + std::to_string(MARBELO_VERSION_BUILD);
  ASSERT_EQ(numbers, MARBELO_VERSION_TEXT);
  ASSERT_EQ(numbers.rfind(MARBELO_PRODUCT_VERSION_TEXT ".", 0), 0u) << "the product version heads the file version";
  // MAKELONG takes the low word first, so the major number lands in the high word.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(MARBELO_VERSION_MINOR, MARBELO_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(MARBELO_VERSION_BUILD, MARBELO_VERSION_PATCH));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(MARBELO_VERSION_MINOR, MARBELO_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(MARBELO_VERSION_BUILD, MARBELO_VERSION_PATCH));
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(::VerQueryValueW(version_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
  // Four bytes hold exactly one language and code-page pair of two WORDs.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0419);
  EXPECT_EQ(translation[1], 0x04E3);

  // The empty wide literal makes the adjacent narrow macro text a wide string.
  EXPECT_EQ(String(L"FileVersion"), L"" MARBELO_VERSION_TEXT);
  EXPECT_EQ(String(L"ProductVersion"), L"" MARBELO_PRODUCT_VERSION_TEXT);
  EXPECT_EQ(String(L"FileDescription"), L"Marbelo");
  EXPECT_EQ(String(L"ProductName"), L"Marbelo");
  EXPECT_EQ(String(L"LegalTrademarks"), L"");
  // These fields must only be present; their text is not checked.
  for (const wchar_t* chosen : {L"CompanyName", L"LegalCopyright", L"InternalName", L"OriginalFilename", L"Comments"}) {
    EXPECT_NE(String(chosen), L"(missing)") << chosen;
  }
}

// Marbelo.exe loaded for its resources only.
class ProgramModule {
 public:
  // As a data file, the module's code is never run; on failure module_ is null and every Resource
  // call returns an empty view.
  ProgramModule() : module_(::LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~ProgramModule() {
    if (module_) ::FreeLibrary(module_);
  }
  ProgramModule(const ProgramModule&) = delete;
  ProgramModule& operator=(const ProgramModule&) = delete;
  // A resource's bytes, or an empty view.
  std::string_view Resource(const wchar_t* type, const wchar_t* name, WORD language) const {
    const HRSRC found = module_ ? ::FindResourceExW(module_, type, name, language) : nullptr;
    if (!found) return {};
    // The view points into the mapped module, so it must not outlive this ProgramModule.
    return {static_cast<const char*>(::LockResource(::LoadResource(module_, found))), ::SizeofResource(module_, found)};
  }

 private:
  HMODULE module_;
};

#pragma pack(push, 2)
// Packed to 2 bytes, matching the icon group entry layout in the resource, 14 bytes each.
struct IconGroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct IconGroup {
  WORD reserved, type, count;
  // Declared with one entry; the test reads count entries past it.
  IconGroupEntry entries[1];
};
#pragma pack(pop)

TEST(ProgramIcon, MainIconHoldsFourSizesAtSixteenAndTwoHundredFiftySixColours) {
  const ProgramModule program;
  const std::string_view resource =
      program.Resource(RT_GROUP_ICON, L"MAINICON", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
  // Only the header and one entry are checked against the size; the loop trusts count.
  ASSERT_GE(resource.size(), sizeof(IconGroup)) << "MAINICON in language 1049";
  const auto* group = reinterpret_cast<const IconGroup*>(resource.data());
  std::set<std::pair<int, int>> images;
  // A set of (width, bit count) pairs, so duplicates collapse: four widths times two bit counts
  // give the eight pairs expected.
  for (WORD i = 0; i < group->count; ++i) images.insert({group->entries[i].width, group->entries[i].bitCount});
  EXPECT_EQ(images,
            (std::set<std::pair<int, int>>{{16, 4}, {16, 8}, {24, 4}, {24, 8}, {32, 4}, {32, 8}, {48, 4}, {48, 8}}));
}

std::wstring ManifestSetting(HANDLE context, const wchar_t* schema, const wchar_t* name) {
  wchar_t value[128] = {};
  SIZE_T written = 0;
  // The value must fit in 128 wide chars; any failure reads as "(missing)".
  if (!::QueryActCtxSettingsW(0, context, schema, name, value, 128, &written)) return L"(missing)";
  return value;
}

TEST(ProgramManifest, DeclaresPerMonitorAwarenessWithFallbacksAndNoVisualStyles) {
  const ProgramModule program;
  const std::string_view manifest =
      program.Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  ASSERT_FALSE(manifest.empty()) << "no manifest where the loader looks for it";
  // Without a Common-Controls dependency, the program uses the classic controls.
  EXPECT_EQ(manifest.find("Common-Controls"), std::string_view::npos) << "the classic controls stay";
  EXPECT_NE(manifest.find("name=\"Marbelo\" version=\"" MARBELO_VERSION_TEXT "\""), std::string_view::npos)
      << "the manifest names the version of resources/version.h";

  // What the system's loader makes of it.
  const std::wstring path = ProgramPath();
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
  // The loader's own parse of the manifest, from the executable's resource 1, instead of a text
  // search.
  const HANDLE context = ::CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << "the manifest does not load: error " << ::GetLastError();
  EXPECT_EQ(ManifestSetting(context, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(ManifestSetting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");
  ::ReleaseActCtx(context);
}

TEST(ProgramGlyphs, EachSizeIsATwentyFourBitPictureOfItsOwn) {
  const ProgramModule program;
  // Drawn for 100, 125, 150 and 200 per cent.
  for (const int size : {15, 19, 23, 30}) {
    // Each macro yields a separate resource id for each size.
    for (const int id : {IDB_GLYPH_CLOSE(size), IDB_GLYPH_MINIMIZE(size)}) {
      const std::string_view bitmap =
          program.Resource(RT_BITMAP, MAKEINTRESOURCEW(id), MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT));
      ASSERT_GE(bitmap.size(), sizeof(BITMAPINFOHEADER)) << "glyph " << id << " in language 1049";
      BITMAPINFOHEADER header;
      std::memcpy(&header, bitmap.data(), sizeof header);
      EXPECT_EQ(header.biWidth, size) << id;
      // A positive biHeight means bottom-up rows.
      EXPECT_EQ(header.biHeight, size) << id << ": bottom-up, as drawn";
      EXPECT_EQ(header.biBitCount, 24) << id;
    }
  }
}

// The functions Marbelo.exe imports, as "dll!name", read from its import table.
std::set<std::string> ImportedFunctions(const std::wstring& path) {
  // at copies a header from a file offset and throws instead of reading past the file's end.
  const std::string file = ReadWholeFile(std::filesystem::path(path));
  auto at = [&](std::size_t offset, auto& value) {
    if (offset + sizeof value > file.size()) throw std::runtime_error("truncated program file");
    std::memcpy(&value, file.data() + offset, sizeof value);
  };
  IMAGE_DOS_HEADER dos;
  at(0, dos);
  IMAGE_NT_HEADERS64 nt;
  // The headers are read in the 64-bit layout, so each import thunk is 8 bytes.
  at(static_cast<std::size_t>(dos.e_lfanew), nt);
  // The section table follows the optional header, whose length comes from SizeOfOptionalHeader.
  const std::size_t sections = static_cast<std::size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                               nt.FileHeader.SizeOfOptionalHeader;
  auto fileOffset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section;
      at(sections + i * sizeof section, section);
      // An RVA maps to the section whose raw data spans it: RVA 0x2010 in a section at 0x2000 with
      // raw data at 0x400 lies at offset 0x410.
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    throw std::runtime_error("address outside the sections");
  };
  auto text = [&](DWORD rva) { return std::string(file.data() + fileOffset(rva)); };
  std::set<std::string> imported;
  const DWORD table = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  for (std::size_t d = fileOffset(table);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR library;
    at(d, library);
    // The descriptor array ends with an entry whose Name is 0.
    if (library.Name == 0) break;
    const std::string dll = text(library.Name);
    // The lookup table OriginalFirstThunk is preferred; FirstThunk also holds the name entries in
    // the file before binding.
    const DWORD thunks = library.OriginalFirstThunk ? library.OriginalFirstThunk : library.FirstThunk;
    for (std::size_t t = fileOffset(thunks);; t += sizeof(ULONGLONG)) {
      ULONGLONG thunk;
      at(t, thunk);
      if (thunk == 0) break;
      // Imports by ordinal carry no name and are skipped. A name entry starts with a 2-byte hint,
      // hence the +2.
      if (!(thunk & IMAGE_ORDINAL_FLAG64)) imported.insert(dll + "!" + text(static_cast<DWORD>(thunk) + 2));
    }
  }
  return imported;
}

TEST(ProgramImports, NoDensityFunctionThatWindows7Lacks) {
  const std::set<std::string> imported = ImportedFunctions(ProgramPath());
  // A known import must be found, or an empty set would pass the check below.
  ASSERT_TRUE(imported.count("USER32.dll!CreateWindowExW")) << "the import table was not read";
  for (const std::string& function : imported) {
    // Any imported name containing "Dpi" fails the test.
    EXPECT_EQ(function.find("Dpi"), std::string::npos) << function << " is imported: the program would not start";
  }
}

}  // namespace
}  // namespace marbelo::test
