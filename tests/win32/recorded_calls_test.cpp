// What a save asks of the system, call by call: the held folder and what
// it says of new files, the temporary file's sharing, its pending deletion
// from its creation to just before the move, the flush before the move,
// the move's flags, the one long form of every path, and what becomes of a
// call that fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/page_file/page_file.h"
#include "tests/support/failing_steps.h"
#include "tests/support/folder_contents.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/temporary_names.h"
#include "tests/win32/long_names.h"
#include "tests/win32/recording_calls.h"
#include "win32/error_text.h"
#include "win32/handles.h"
#include "win32/text_convert.h"
#include "win32/win32_file_steps.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

struct Bit {
  DWORD value;
  const char* name;
};

// The flags by the names Microsoft's documentation gives them, "0" for none.
std::string Names(DWORD value, std::initializer_list<Bit> bits) {
  std::string text;
  for (const Bit& bit : bits) {
    if ((value & bit.value) != bit.value || bit.value == 0) continue;
    value &= ~bit.value;
    text += (text.empty() ? "" : "|") + std::string(bit.name);
  }
  if (value != 0) text += (text.empty() ? "" : "|") + std::to_string(value);
  return text.empty() ? "0" : text;
}

std::string Access(DWORD value) {
  return Names(value, {{GENERIC_WRITE, "GENERIC_WRITE"},
                       {DELETE, "DELETE"},
                       {READ_CONTROL, "READ_CONTROL"},
                       {WRITE_DAC, "WRITE_DAC"},
                       {WRITE_OWNER, "WRITE_OWNER"},
                       {FILE_READ_ATTRIBUTES, "FILE_READ_ATTRIBUTES"},
                       {FILE_LIST_DIRECTORY, "FILE_LIST_DIRECTORY"},
                       {FILE_ADD_FILE, "FILE_ADD_FILE"}});
}

std::string Share(DWORD value) {
  return Names(value, {{FILE_SHARE_READ, "READ"}, {FILE_SHARE_WRITE, "WRITE"}, {FILE_SHARE_DELETE, "DELETE"}});
}

std::string Disposition(DWORD value) {
  switch (value) {
    case CREATE_NEW: return "CREATE_NEW";
    case CREATE_ALWAYS: return "CREATE_ALWAYS";
    case OPEN_EXISTING: return "OPEN_EXISTING";
    case OPEN_ALWAYS: return "OPEN_ALWAYS";
    case TRUNCATE_EXISTING: return "TRUNCATE_EXISTING";
    default: return std::to_string(value);
  }
}

std::string Attributes(DWORD value) {
  return Names(value, {{FILE_FLAG_BACKUP_SEMANTICS, "BACKUP_SEMANTICS"},
                       {FILE_ATTRIBUTE_HIDDEN, "HIDDEN"},
                       {FILE_ATTRIBUTE_SYSTEM, "SYSTEM"},
                       {FILE_ATTRIBUTE_ARCHIVE, "ARCHIVE"},
                       {FILE_ATTRIBUTE_NORMAL, "NORMAL"},
                       {FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, "NOT_CONTENT_INDEXED"}});
}

std::string Security(DWORD value) {
  return Names(value, {{OWNER_SECURITY_INFORMATION, "OWNER"},
                       {GROUP_SECURITY_INFORMATION, "GROUP"},
                       {DACL_SECURITY_INFORMATION, "DACL"},
                       {PROTECTED_DACL_SECURITY_INFORMATION, "PROTECTED_DACL"},
                       {UNPROTECTED_DACL_SECURITY_INFORMATION, "UNPROTECTED_DACL"}});
}

// A path as the test writes it: the folder as <folder>, a temporary file's own name as <tmp>.
std::string Shown(const std::wstring& path, const std::wstring& folder) {
  std::wstring shown = path;
  if (!folder.empty() && shown.starts_with(folder)) shown = L"<folder>" + shown.substr(folder.size());
  return test::WithTemporariesAs(PathToUtf8(shown), "<tmp>");
}

// Said only when so: every handle the save makes should stay its own.
std::string Inheritable(const Call& call) { return call.inheritable ? ", INHERITABLE" : ""; }

std::string Describe(const Call& call, const std::wstring& folder) {
  const std::string path = Shown(call.path, folder);
  if (call.name == "CreateFileW") {
    return "CreateFileW(" + path + ", " + Access(call.access) + ", share " + Share(call.share) + ", " +
           Disposition(call.disposition) + ", " + Attributes(call.flags) + (call.security ? ", a descriptor" : "") +
           Inheritable(call) + ")";
  }
  if (call.name == "ReOpenFile") {
    return "ReOpenFile(" + path + ", " + Access(call.access) + ", share " + Share(call.share) + ", " +
           Attributes(call.flags) + Inheritable(call) + ")";
  }
  if (call.name == "SetFileDisposition") return call.name + "(" + path + (call.deleted ? ", delete)" : ", keep)");
  if (call.name == "MoveFileExW") {
    return "MoveFileExW(" + path + ", " + Shown(call.to, folder) + ", " +
           Names(call.flags, {{MOVEFILE_REPLACE_EXISTING, "REPLACE_EXISTING"},
                              {MOVEFILE_WRITE_THROUGH, "WRITE_THROUGH"},
                              {MOVEFILE_COPY_ALLOWED, "COPY_ALLOWED"}}) +
           ")";
  }
  if (call.name == "WriteFile") return "WriteFile(" + path + ", " + std::to_string(call.size) + ")";
  if (call.name == "SetFileInformationByHandle") return call.name + "(" + path + ", " + Attributes(call.flags) + ")";
  if (call.name == "GetSecurityInfo" || call.name == "SetSecurityInfo" || call.name == "SetKernelObjectSecurity") {
    return call.name + "(" + path + ", " + Security(call.flags) + ")";
  }
  return call.name + "(" + path + ")";
}

std::vector<std::string> Described(const std::vector<Call>& calls, const std::wstring& folder) {
  std::vector<std::string> described;
  for (const Call& call : calls) described.push_back(Describe(call, folder));
  return described;
}

class RecordedCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier page, written without the recorder.
    win::Win32FileSteps plain;
    PageFileStore store(plain);
    SavePageLines(OneLinePage("the earlier page"), page_, store);
  }

  ScratchFolder scratch_;
  const fs::path page_ = scratch_.Path() / L"list.htm";
  // The folder's long form with its closing backslash, as the steps name it.
  const std::wstring folder_ = L"\\\\?\\" + scratch_.Path().native() + L"\\";
  RecordingCalls calls_;
  win::Win32FileSteps steps_{calls_};
  PageFileStore store_{steps_};
};

TEST_F(RecordedCallsTest, ASaveOverAPageHoldsItsFolderWritesAHiddenTemporaryFlushesItAndMovesItThrough) {
  SavePageLines(OneLinePage("new"), page_, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  EXPECT_EQ(Described(calls_.calls, folder_),
            (std::vector<std::string>{
                // What stands at the path.
                "GetFileAttributesW(<folder>list.htm)",
                // The folder held: listing is weighed against others' opens, and no one may delete it.
                "CreateFileW(<folder>, FILE_LIST_DIRECTORY, share READ|WRITE, OPEN_EXISTING, BACKUP_SEMANTICS)",
                // The page may be replaced: not read-only, not held without sharing.
                "GetFileAttributesW(<folder>list.htm)",
                "CreateFileW(<folder>list.htm, GENERIC_WRITE|DELETE, share READ|WRITE|DELETE, OPEN_EXISTING, NORMAL)",
                // The folder takes new files, as it says itself: not on a read-only volume, open to adding.
                "GetVolumeInformationByHandleW(<folder>)",
                "ReOpenFile(<folder>, FILE_ADD_FILE, share READ|WRITE, BACKUP_SEMANTICS)",
                // What an earlier run left.
                "FindFiles(<folder>.marbelo-*.tmp)",
                // The temporary file: new, hidden, by no one else written; the right to give it an owner asked
                // through it, then it is pending deletion.
                "CreateFileW(<folder><tmp>, GENERIC_WRITE|DELETE|WRITE_DAC, share DELETE, CREATE_NEW, HIDDEN)",
                "ReOpenFile(<folder><tmp>, WRITE_OWNER, share READ|WRITE|DELETE, 0)",
                "SetFileDisposition(<folder><tmp>, delete)",
                // Its access list against the page's, before its first byte: the same here.
                "CreateFileW(<folder>list.htm, READ_CONTROL, share READ|WRITE|DELETE, OPEN_EXISTING, 0)",
                "GetSecurityInfo(<folder>list.htm, DACL)",
                "GetSecurityInfo(<folder><tmp>, DACL)",
                "WriteFile(<folder><tmp>, 5)",
                // The old page's attributes and security onto it.
                "CreateFileW(<folder>list.htm, READ_CONTROL|FILE_READ_ATTRIBUTES, share READ|WRITE|DELETE, "
                "OPEN_EXISTING, 0)",
                "GetFileInformationByHandle(<folder>list.htm)",
                "SetFileInformationByHandle(<folder><tmp>, ARCHIVE)",
                "GetSecurityInfo(<folder>list.htm, OWNER|GROUP|DACL)",
                "GetSecurityInfo(<folder><tmp>, OWNER|GROUP|DACL)",
                // On the disk, kept only now, and in one move written through.
                "GetFileType(<folder><tmp>)",
                "FlushFileBuffers(<folder><tmp>)",
                "SetFileDisposition(<folder><tmp>, keep)",
                "MoveFileExW(<folder><tmp>, <folder>list.htm, REPLACE_EXISTING|WRITE_THROUGH)",
            }));
}

TEST_F(RecordedCallsTest, APageOnAShareIsNamedByTheLongUncFormWithTheServerOnce) {
  calls_.Redirect(L"\\\\?\\UNC\\server\\share\\", folder_);
  const std::wstring onShare = L"\\\\server\\share\\list.htm";
  SavePageLines(OneLinePage("new"), onShare, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n") << "the share's page is the scratch folder's";
  EXPECT_EQ(FolderContents(scratch_.Path()), std::vector<fs::path>{L"list.htm"});
  const std::vector<Call> named = calls_.Named({"CreateFileW", "GetFileAttributesW", "MoveFileExW"});
  ASSERT_FALSE(named.empty());
  for (const Call& call : named) {
    EXPECT_TRUE(call.path.starts_with(L"\\\\?\\UNC\\server\\share\\")) << Describe(call, L"");
  }
  EXPECT_EQ(
      Described(calls_.Named({"MoveFileExW"}), L""),
      std::vector<std::string>{
          R"(MoveFileExW(\\?\UNC\server\share\<tmp>, \\?\UNC\server\share\list.htm, REPLACE_EXISTING|WRITE_THROUGH))"});
}

TEST_F(RecordedCallsTest, ForwardSlashesAreSeparatorsAndReachTheSystemAsBackslashes) {
  std::wstring slashed = page_.native();
  for (wchar_t& c : slashed) {
    if (c == L'\\') c = L'/';
  }
  SavePageLines(OneLinePage("new"), slashed, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  for (const Call& call : calls_.Named({"CreateFileW", "GetFileAttributesW", "MoveFileExW"})) {
    EXPECT_EQ(call.path.find(L'/'), std::wstring::npos) << Describe(call, folder_);
    EXPECT_TRUE(call.path.starts_with(folder_)) << Describe(call, folder_);
  }
}

TEST_F(RecordedCallsTest, AHiddenPageWrittenInPlaceIsOpenedWithItsOwnAttributesAsTheSystemRequires) {
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  calls_.fail = [](const Call& call) -> std::optional<DWORD> {
    if (call.name == "ReOpenFile" && call.access == FILE_ADD_FILE) return ERROR_ACCESS_DENIED;
    return std::nullopt;
  };
  SavePageLines(OneLinePage("new"), page_, store_);
  ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  std::vector<std::string> emptied;
  for (const Call& call : calls_.Named({"CreateFileW"})) {
    if (call.disposition == CREATE_ALWAYS) emptied.push_back(Describe(call, folder_));
  }
  EXPECT_EQ(emptied,
            std::vector<std::string>{
                "CreateFileW(<folder>list.htm, GENERIC_WRITE, share READ, CREATE_ALWAYS, HIDDEN|SYSTEM|ARCHIVE)"});
}

// In place only where the folder itself says it takes no new file; a
// temporary file the system refuses anywhere else refuses the save.
TEST_F(RecordedCallsTest, InPlaceOnlyWhereTheFolderSaysItTakesNoNewFile) {
  const struct {
    const char* name;
    std::optional<DWORD> volumeFlags;
    const char* refusedCall;  // answered with ERROR_ACCESS_DENIED
    DWORD refusedAccess;
    bool inPlace;
  } cases[] = {
      {"a read-only volume", DWORD{FILE_READ_ONLY_VOLUME | FILE_CASE_PRESERVED_NAMES}, "", 0, true},
      {"a folder the user may not add to", std::nullopt, "ReOpenFile", FILE_ADD_FILE, true},
      {"a temporary file refused in a folder that takes files", std::nullopt, "CreateFileW",
       GENERIC_WRITE | DELETE | WRITE_DAC, false},
  };
  for (const auto& c : cases) {
    calls_.volumeFlags.reset();
    calls_.fail = [](const Call&) { return std::nullopt; };
    SavePageLines(OneLinePage("the earlier page"), page_, store_);
    calls_.calls.clear();
    calls_.volumeFlags = c.volumeFlags;
    calls_.fail = [&](const Call& call) -> std::optional<DWORD> {
      if (call.name == c.refusedCall && call.access == c.refusedAccess) return ERROR_ACCESS_DENIED;
      return std::nullopt;
    };
    std::string refusal;
    try {
      SavePageLines(OneLinePage("new"), page_, store_);
    } catch (const EFCreateError& e) {
      refusal = e.Message();
    }
    std::size_t inPlace = 0;
    for (const Call& call : calls_.Named({"CreateFileW"})) inPlace += call.disposition == CREATE_ALWAYS;
    EXPECT_EQ(inPlace, c.inPlace ? 1u : 0u) << c.name;
    EXPECT_EQ(refusal, c.inPlace ? ""
                                 : "Cannot create file \"" + PathToUtf8(page_) + "\". " +
                                       std::string(WithoutClosingStop(win::SystemErrorText(ERROR_ACCESS_DENIED))))
        << c.name;
    EXPECT_EQ(ReadWholeFile(page_), c.inPlace ? "new\r\n" : "the earlier page\r\n") << c.name;
    EXPECT_EQ(FolderContents(scratch_.Path()), std::vector<fs::path>{L"list.htm"}) << c.name;
  }
}

// --- A call that answers otherwise, and what the save makes of it ---------

TEST_F(RecordedCallsTest, AWriteThatTakesPartOfItsBytesIsCarriedOnAndOneThatTakesNoneIsAFullDisk) {
  calls_.writeAtMost = 3;
  SavePageLines(OneLinePage("a new page"), page_, store_);
  EXPECT_EQ(ReadWholeFile(page_), "a new page\r\n");
  EXPECT_EQ(calls_.Named({"WriteFile"}).size(), 4u) << "12 bytes, 3 a call";

  calls_.writeAtMost = 0;
  try {
    SavePageLines(OneLinePage("newer"), page_, store_);
    ADD_FAILURE() << "saved";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Cause(), win::SystemError(ERROR_DISK_FULL));
    EXPECT_EQ(e.WhatIsLeft(), EWriteError::Left::EarlierPage);
  }
  EXPECT_EQ(ReadWholeFile(page_), "a new page\r\n");
  EXPECT_EQ(FolderContents(scratch_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(RecordedCallsTest, AWriteIsHandedToTheSystemAGigabyteAtMostACall) {
  // Reserved, never touched: the recorder takes the bytes without reading them.
  constexpr std::size_t kSize = (std::size_t{1} << 30) * 2 + 5;
  struct Reservation {
    void* at = ::VirtualAlloc(nullptr, kSize, MEM_RESERVE, PAGE_NOACCESS);
    ~Reservation() { ::VirtualFree(at, 0, MEM_RELEASE); }
  } reserved;
  ASSERT_NE(reserved.at, nullptr);
  calls_.discardWrites = true;
  std::unique_ptr<FileSteps::File> file;
  ASSERT_FALSE(steps_.OpenAsItStands(L"NUL", file));
  ASSERT_FALSE(steps_.Write(*file, std::string_view(static_cast<const char*>(reserved.at), kSize)));
  std::vector<DWORD> sizes;
  for (const Call& call : calls_.Named({"WriteFile"})) sizes.push_back(call.size);
  EXPECT_EQ(sizes, (std::vector<DWORD>{1u << 30, 1u << 30, 5}));
  EXPECT_FALSE(steps_.Close(*file));
}

// Keep refused: the temporary file is still pending deletion, and goes
// with its handle, though no removal of it by its name succeeds.
TEST_F(RecordedCallsTest, ATemporaryFileThatCouldNotBeKeptGoesWithItsHandle) {
  calls_.fail = [](const Call& call) -> std::optional<DWORD> {
    if (call.name == "SetFileDisposition" && !call.deleted) return ERROR_IO_DEVICE;
    if (call.name == "DeleteFileW") return ERROR_ACCESS_DENIED;
    return std::nullopt;
  };
  EXPECT_THROW(SavePageLines(OneLinePage("new"), page_, store_), EFCreateError);
  EXPECT_EQ(ReadWholeFile(page_), "the earlier page\r\n");
  EXPECT_EQ(FolderContents(scratch_.Path()), std::vector<fs::path>{L"list.htm"});
}

// Every step names the page by the one form the path was given at the
// start: a long path given is taken as it is written, trailing dot and all.
TEST_F(RecordedCallsTest, APathIsWorkedOutOnceAndALongOneIsTakenAsItIsWritten) {
  const LongNamesRemoved untrimmed(scratch_.Path());
  const struct {
    std::wstring given, named;
  } cases[] = {
      {page_.native() + L". .", folder_ + L"list.htm"},
      {scratch_.Path().native() + L"\\sub\\..\\list.htm.", folder_ + L"list.htm"},
      {folder_ + L"list.htm.", folder_ + L"list.htm."},
  };
  for (const auto& c : cases) {
    calls_.calls.clear();
    try {
      SavePageLines(OneLinePage("new"), c.given, store_);
    } catch (const Error&) {
      // Whether the file system takes the long form's name is its own affair.
    }
    const std::vector<Call> named = calls_.Named({"GetFileAttributesW", "MoveFileExW"});
    ASSERT_FALSE(named.empty());
    for (const Call& call : named) {
      EXPECT_EQ(call.name == "MoveFileExW" ? call.to : call.path, c.named) << PathToUtf8(c.given);
    }
  }
}

struct CallFailure {
  const char* name;
  const char* call;
  const char* pathEnd;  // of the call's path; empty: any
  DWORD code;
  Outcome outcome;
};

class RecordedCallFailureTest : public RecordedCallsTest, public ::testing::WithParamInterface<CallFailure> {};

TEST_P(RecordedCallFailureTest, LeavesTheOldPageOrTheNewOneAndNothingBesideIt) {
  const CallFailure& c = GetParam();
  calls_.fail = [&](const Call& call) -> std::optional<DWORD> {
    if (call.name != c.call || !PathToUtf8(call.path).ends_with(c.pathEnd)) return std::nullopt;
    return c.code;
  };
  try {
    SavePageLines(OneLinePage("new"), page_, store_);
    EXPECT_EQ(c.outcome, Outcome::Saved);
  } catch (const EFCreateError& e) {
    EXPECT_EQ(c.outcome, Outcome::CreateError) << e.Message();
    EXPECT_EQ(e.Message(), "Cannot create file \"" + PathToUtf8(page_) + "\". " +
                               std::string(WithoutClosingStop(win::SystemErrorText(c.code))));
  } catch (const EWriteError& e) {
    EXPECT_EQ(c.outcome, Outcome::WriteError) << e.Message();
    EXPECT_EQ(e.Cause(), win::SystemError(c.code));
  }
  EXPECT_EQ(ReadWholeFile(page_), c.outcome == Outcome::Saved ? "new\r\n" : "the earlier page\r\n");
  EXPECT_EQ(FolderContents(scratch_.Path()), std::vector<fs::path>{L"list.htm"});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RecordedCallFailureTest,
    ::testing::Values(
        CallFailure{"FolderHeldByAnother", "CreateFileW", "\\", ERROR_SHARING_VIOLATION, Outcome::CreateError},
        // A full disk refuses the save: writing over the old page would lose it.
        CallFailure{"NoRoomForTheTemporary", "CreateFileW", ".tmp", ERROR_DISK_FULL, Outcome::CreateError},
        CallFailure{"QuotaUsedUp", "CreateFileW", ".tmp", 1295 /* ERROR_DISK_QUOTA_EXCEEDED */, Outcome::CreateError},
        // Only the folder's own word has the page written in place, never a refused create.
        CallFailure{"TemporaryRefused", "CreateFileW", ".tmp", ERROR_ACCESS_DENIED, Outcome::CreateError},
        CallFailure{"NoDeletionOnClose", "SetFileDisposition", ".tmp", ERROR_ACCESS_DENIED, Outcome::CreateError},
        CallFailure{"WriteFails", "WriteFile", ".tmp", ERROR_IO_DEVICE, Outcome::WriteError},
        CallFailure{"AttributesNotRead", "GetFileInformationByHandle", "list.htm", ERROR_IO_DEVICE,
                    Outcome::CreateError},
        CallFailure{"AttributesNotSet", "SetFileInformationByHandle", ".tmp", ERROR_ACCESS_DENIED,
                    Outcome::CreateError},
        CallFailure{"FlushFails", "FlushFileBuffers", ".tmp", ERROR_IO_DEVICE, Outcome::WriteError},
        CallFailure{"MoveRefused", "MoveFileExW", ".tmp", ERROR_SHARING_VIOLATION, Outcome::CreateError},
        // The old page's security is kept as far as the system allows: no failure.
        CallFailure{"SecurityUnreadable", "GetSecurityInfo", "list.htm", ERROR_ACCESS_DENIED, Outcome::Saved}),
    [](const auto& param) { return std::string(param.param.name); });

// The DACL of a file, in the system's own notation.
std::string DaclOf(const fs::path& path) {
  const win::UniqueFile file(::CreateFileW(path.c_str(), READ_CONTROL,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!file.valid() || win::SystemCalls::Real().GetSecurityInfo(file.get(), DACL_SECURITY_INFORMATION, descriptor)) {
    return "(unreadable)";
  }
  const win::UniqueLocalMemory held(descriptor);
  wchar_t* text = nullptr;
  if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text, nullptr)) {
    return "(unreadable)";
  }
  const win::UniqueLocalMemory heldText(text);
  return PathToUtf8(text);
}

// A protected list of the page's own: only its owner and the system.
constexpr const wchar_t* kOwnList = L"D:P(A;;FA;;;SY)(A;;FA;;;OW)";

void GiveAccessList(const fs::path& path, const wchar_t* list) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &descriptor, nullptr));
  const win::UniqueLocalMemory held(descriptor);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
  const win::UniqueFile file(
      ::CreateFileW(path.c_str(), WRITE_DAC | READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file.valid());
  ASSERT_EQ(win::SystemCalls::Real().SetSecurityInfo(
                file.get(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl),
            DWORD{ERROR_SUCCESS});
}

TEST_F(RecordedCallsTest, TheOldPagesOwnAccessListIsTheTemporarysBeforeItsFirstByteAndARefusalIsSaidNotFailed) {
  // The old page as the system would report it with a list of its own (of accounts Wine maps onto the Unix
  // permissions: given one it does not, it would make the file one that no one may rename).
  calls_.securityOf[folder_ + L"list.htm"] = L"D:P(A;;FA;;;SY)(A;;FA;;;BU)";
  EXPECT_EQ(StreamPageFile(page_, store_, [](ByteSink& sink) { sink.Write("new"); }), std::vector<std::string>{});
  std::vector<std::string> order;
  for (const Call& call : calls_.Named({"SetKernelObjectSecurity", "SetSecurityInfo", "WriteFile"})) {
    order.push_back(Describe(call, folder_));
    // Its entries, as they are; that it is protected is in the flags.
    if (!call.dacl.empty()) {
      EXPECT_EQ(call.dacl, L"D:(A;;FA;;;SY)(A;;FA;;;BU)");
    }
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "SetKernelObjectSecurity(<folder><tmp>, DACL|PROTECTED_DACL)");
  // Wine reports no list it was given, so the check before the move finds the lists apart again and sets it
  // once more: Windows would not.
  EXPECT_EQ(order[1], "WriteFile(<folder><tmp>, 3)");

  calls_.fail = [](const Call& call) -> std::optional<DWORD> {
    if (call.name == "SetKernelObjectSecurity") return ERROR_ACCESS_DENIED;
    return std::nullopt;
  };
  EXPECT_EQ(StreamPageFile(page_, store_, [](ByteSink& sink) { sink.Write("newer"); }),
            std::vector<std::string>{"the new page does not keep the old page's access list: " +
                                     std::string(WithoutClosingStop(win::SystemErrorText(ERROR_ACCESS_DENIED)))});
  EXPECT_EQ(ReadWholeFile(page_), "newer");
  EXPECT_EQ(FolderContents(scratch_.Path()), std::vector<fs::path>{L"list.htm"});
}

// Lists written differently that let every account do the same are one
// list: nothing is set, so that Wine's mapping of a list onto the Unix
// permission bits is never asked for where nothing would change.
TEST_F(RecordedCallsTest, AnAccessListThatMeansTheSameIsNotSetAgain) {
  const struct {
    const wchar_t *page, *temporary;
    bool same;
  } cases[] = {
      {L"D:(A;;FA;;;SY)(A;;FA;;;BU)", L"D:(A;;FA;;;BU)(A;;FA;;;SY)", true},   // one run of allowing entries, reordered
      {L"D:(A;;GA;;;BU)", L"D:(A;;FA;;;BU)", true},                           // a generic right and what it stands for
      {L"D:(A;;FR;;;BU)(A;;FW;;;BU)", L"D:(A;;FRFW;;;BU)", true},             // one account's entries in one
      {L"D:(A;;FA;;;BU)(A;OICIIO;FA;;;WD)", L"D:(A;;FA;;;BU)", true},         // an entry only a folder passes on
      {L"D:(A;;FA;;;BU)", L"D:(A;;FA;;;BU)(A;;FR;;;WD)", false},              // everyone may read the temporary
      {L"D:(D;;FW;;;AN)(A;;FA;;;BU)", L"D:(A;;FA;;;BU)(D;;FW;;;AN)", false},  // a denial before or after
      {L"D:P(A;;FA;;;BU)", L"D:(A;;FA;;;BU)", false},                         // protected from the folder's
  };
  for (const auto& c : cases) {
    calls_.securityOf[folder_ + L"list.htm"] = c.page;
    calls_.temporarySecurity = c.temporary;
    calls_.calls.clear();
    SavePageLines(OneLinePage("new"), page_, store_);
    EXPECT_EQ(calls_.Named({"SetKernelObjectSecurity", "SetSecurityInfo"}).empty(), c.same)
        << PathToUtf8(c.page) << " / " << PathToUtf8(c.temporary);
  }
}

TEST_F(RecordedCallsTest, AnAccessListTheOldPageHasIsTheNewOnesOnTheFileSystem) {
  GiveAccessList(page_, kOwnList);
  const std::string own = DaclOf(page_);
  if (own != PathToUtf8(kOwnList)) {
    // Wine: a file's access list is one of its own making, whatever was set.
    GTEST_SKIP() << "the system does not report the access list it was given, but " << own;
  }
  StreamPageFile(page_, store_, [](ByteSink& sink) { sink.Write("new"); });
  EXPECT_EQ(DaclOf(page_), own);
}

TEST_F(RecordedCallsTest, AnOwnerTheSystemWillNotGiveIsSaidForOwnerAndGroup) {
  calls_.fail = [&](const Call& call) -> std::optional<DWORD> {
    if (call.name == "SetSecurityInfo" && (call.flags & OWNER_SECURITY_INFORMATION) != 0) return ERROR_INVALID_OWNER;
    return std::nullopt;
  };
  // The temporary file, as the system reports it, belongs to the system account.
  const std::wstring systemOwned = L"O:SYG:SYD:(A;;FA;;;SY)(A;;FA;;;WD)";
  std::vector<std::string> notKept;
  {
    const auto stream = store_.Begin(page_);
    const std::vector<fs::path> names = FolderContents(scratch_.Path());
    ASSERT_EQ(names.size(), 2u);
    const fs::path temporary = names[0] == L"list.htm" ? names[1] : names[0];
    calls_.securityOf[folder_ + temporary.native()] = systemOwned;
    stream->Write("new");
    stream->Finish();
    notKept = stream->NotKept();
  }
  ASSERT_EQ(notKept.size(), 2u);
  const std::string reason = std::string(WithoutClosingStop(win::SystemErrorText(ERROR_INVALID_OWNER)));
  EXPECT_TRUE(notKept[0].starts_with("the new page belongs to S-1-5-18, not to the old page's owner (S-1-"))
      << notKept[0];
  EXPECT_TRUE(notKept[0].ends_with("): " + reason)) << notKept[0];
  EXPECT_TRUE(notKept[1].starts_with("the new page's group is S-1-5-18, not the old page's (S-1-")) << notKept[1];
  EXPECT_EQ(ReadWholeFile(page_), "new");
  EXPECT_EQ(Described(calls_.Named({"SetSecurityInfo"}), folder_).back(),
            "SetSecurityInfo(<folder><tmp>, OWNER|GROUP)");
}

}  // namespace
}  // namespace marbelo::test
