// The page file on the system's own file calls, on a real file system: what
// the window writes its pages through, and marbelo-page.exe streams them
// through.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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
#include "win32/error_text.h"
#include "win32/handles.h"
#include "win32/page_file_store.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

// Runs one save through a fresh store on the system's calls and returns the message of the
// EFCreateError it throws. Any other exception passes out to the test. "(saved)" comes back when
// nothing is thrown, so an unexpected success shows up as a plain mismatch in the comparison.
std::string CreateErrorOf(const fs::path& path, const std::string& line) {
  win::Win32PageFileStore store;
  try {
    SavePageLines(OneLinePage(line), path, store);
  } catch (const EFCreateError& e) {
    return e.Message();
  }
  return "(saved)";
}

// The system's text for the code without its closing stop, which is how the save's own messages
// end.
std::string Reason(DWORD code) { return std::string(WithoutClosingStop(win::SystemErrorText(code))); }

// The one name beside the page: the temporary file of a save under way.
fs::path TemporaryIn(const fs::path& folder) {
  // Returns the first name the temporary-name check accepts, or an empty path when there is none;
  // the callers assert it is not empty before using it.
  for (const fs::path& name : FolderContents(folder)) {
    if (test::IsTemporaryName(std::wstring_view(name.native()))) return folder / name;
  }
  return {};
}

// Every test gets its own scratch folder, holding only what the test makes. page_ is initialized
// from folder_, so folder_ must stay declared above it.
class Win32PageFileStoreTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  fs::path page_ = folder_.Path() / L"list.htm";
  win::Win32PageFileStore store_;
};

// The earlier page is longer than the new one, so a page written over in place would still show
// its old tail. The listing shows that no temporary file was left beside it.
TEST_F(Win32PageFileStoreTest, ReplacesThePageWholeAndLeavesNoTemporaryFile) {
  SavePageLines(OneLinePage("a longer earlier page"), page_, store_);
  SavePageLines(OneLinePage("new"), page_, store_);
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

// Saves through a name relative to the current folder and through a drive-relative name
// ("C:list.htm"), which resolve to the same list.htm once the current folder is the scratch
// folder. The previous folder is put back afterwards.
TEST_F(Win32PageFileStoreTest, APageInTheCurrentFolderOrTheDrivesIsSavedThere) {
  wchar_t previous[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryW(folder_.Path().c_str()));
  // An absolute drive path begins with its letter and colon, e.g. "C:\scratch" gives "C:".
  const std::wstring drive = folder_.Path().native().substr(0, 2);  // "C:", the current drive
  for (const std::wstring& path : {std::wstring(L"list.htm"), drive + L"list.htm"}) {
    // Each save writes its own path as its content, so the read shows which save made the page.
    SavePageLines(OneLinePage(PathToUtf8(path)), path, store_);
    EXPECT_EQ(ReadWholeFile(page_), PathToUtf8(path) + "\r\n");
  }
  ::SetCurrentDirectoryW(previous);
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AReadOnlyPageIsRefusedAndKept) {
  SavePageLines(OneLinePage("kept"), page_, store_);
  // Read-only makes the replacement fail with access denied. The attribute is cleared again before
  // the checks, so the page can still be removed with the folder.
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string message = CreateErrorOf(page_, "new");
  ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(message, "Cannot create file \"" + PathToUtf8(page_) + "\". " + Reason(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, APageHeldOpenWithoutSharingIsRefusedAndKept) {
  SavePageLines(OneLinePage("kept"), page_, store_);
  // The handle opened with no sharing lives only inside the lambda, so it is closed before the
  // page is read back.
  const std::string message = [&] {
    win::UniqueFile held(::CreateFileW(page_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(held.valid());
    return CreateErrorOf(page_, "new");
  }();
  EXPECT_EQ(message, "Cannot create file \"" + PathToUtf8(page_) + "\". " + Reason(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(ReadWholeFile(page_), "kept\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, AMissingFolderGivesTheSystemsPathNotFound) {
  const fs::path inMissing = folder_.Path() / L"missing" / L"list.htm";
  // Wine's wording of the system's message, without its full stop.
  EXPECT_EQ(CreateErrorOf(inMissing, "x"), "Cannot create file \"" + PathToUtf8(inMissing) + "\". Path not found");
  // Nothing is created for the refused save, not even the missing folder.
  EXPECT_TRUE(FolderContents(folder_.Path()).empty());
}

TEST_F(Win32PageFileStoreTest, AFileWhereTheFolderShouldBeIsRefusedAndKept) {
  // The page is a file, so a path through it asks for a folder where a file stands. The system's
  // reason for that varies, so only the message's start is compared.
  SavePageLines(OneLinePage("a file"), page_, store_);
  const fs::path through = page_ / L"list.htm";
  EXPECT_TRUE(CreateErrorOf(through, "x").starts_with("Cannot create file \"" + PathToUtf8(through) + "\". "));
  EXPECT_EQ(ReadWholeFile(page_), "a file\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, ADeviceIsWrittenInPlace) {
  for (const wchar_t* device : {L"NUL", L"nul", L"\\\\.\\NUL"}) {
    EXPECT_EQ(store_.KindOf(device), TargetKind::Special) << fs::path(device).string();
    SavePageLines(OneLinePage("to nowhere"), device, store_);
  }
  EXPECT_TRUE(FolderContents(folder_.Path()).empty());
}

// A device's name with an extension or blanks after it names the device
// to Windows, not a file: refused before a byte goes anywhere, with the
// way to name the device on purpose. In the long form it is a file's name.
TEST_F(Win32PageFileStoreTest, ADevicesNameAsAPageIsRefusedUnlessGivenAsAFilesLongPath) {
  // Each case pairs a page path with the device name its message must give. The superscript digit
  // counts as a port's number, as in "COM¹", and "con.htm" is relative.
  const fs::path folder = folder_.Path();
  const struct {
    fs::path path;
    const char* device;
  } cases[] = {
      {folder / L"aux.htm", "AUX"},  {folder / L"COM1.htm", "COM1"},
      {folder / L"aux .htm", "AUX"}, {folder / L"Lpt9.txt.htm", "LPT9"},
      {folder / L"nul.", "NUL"},     {folder / L"COM\u00B9.htm", "COM\u00B9"},
      {L"con.htm", "CON"},
  };
  for (const auto& c : cases) {
    const std::string device = c.device;
    // The message quotes the path as given, in UTF-8, and the device name in upper case.
    EXPECT_EQ(CreateErrorOf(c.path, "x"), "Cannot create file \"" + PathToUtf8(c.path.native()) + "\". " + device +
                                              " is a device's name on Windows, whatever follows it in a file's name: "
                                              "give the page another name, or \\\\.\\" +
                                              device + " to write to the device itself");
  }
  EXPECT_TRUE(FolderContents(folder).empty());
  // The long form is not read for device names, so aux.htm is an ordinary file there. It is read
  // back and deleted by that same long name, since the short name would reach the device.
  const fs::path onPurpose = L"\\\\?\\" + (folder / L"aux.htm").native();
  SavePageLines(OneLinePage("a file"), onPurpose, store_);
  EXPECT_EQ(ReadWholeFile(onPurpose), "a file\r\n");
  EXPECT_EQ(FolderContents(folder), std::vector<fs::path>{L"aux.htm"});
  ASSERT_TRUE(::DeleteFileW(onPurpose.c_str()));
}

// A name is taken as Windows takes it: its trailing dots and blanks go,
// once, and that one name is the page, its folder's and the rename's.
TEST_F(Win32PageFileStoreTest, ANameIsTheOneWindowsMakesOfItWithItsTrailingDotsAndBlanksGone) {
  const fs::path folder = folder_.Path();
  // Declared before the cases run, so any file left under an untrimmed name is removed by its long
  // name when the test ends.
  const LongNamesRemoved untrimmed(folder);
  // "sub" has to exist for "sub\.." in the last case to resolve back to the folder.
  ASSERT_TRUE(fs::create_directory(folder / L"sub"));
  const struct {
    fs::path given;
    const wchar_t* saved;
  } cases[] = {
      {folder / L"page.", L"page"},
      {folder / L"pa.ge..", L"pa.ge"},
      {folder / L"list.htm . .", L"list.htm"},
      {folder / L"sub" / L".." / L"page.htm ", L"page.htm"},
  };
  for (const auto& c : cases) {
    // The page is first saved under the trimmed name, so the save under the untrimmed name has an
    // existing file to replace.
    SavePageLines(OneLinePage("old"), folder / c.saved, store_);
    SavePageLines(OneLinePage("new"), c.given, store_);
    EXPECT_EQ(ReadWholeFile(folder / c.saved), "new\r\n") << c.given.string();
    // Listed through the long form, which shows a file whose name kept its trailing dots or
    // blanks; only the trimmed name and "sub" may be there.
    EXPECT_EQ(NamesIn(L"\\\\?\\" + folder.native()), (std::vector<fs::path>{c.saved, L"sub"})) << c.given.string();
    // Deleted so that each case starts with only "sub" in the folder.
    ASSERT_TRUE(::DeleteFileW((folder / c.saved).c_str()));
  }
}

// --- What the new page keeps of the old one ---------------------------------

// Wine keeps no not-indexed attribute on a file: what it keeps is checked here.
constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

TEST_F(Win32PageFileStoreTest, AReplacedPageKeepsItsHiddenAndSystemAttributes) {
  // All four combinations of hidden and system, from none to both.
  for (const DWORD attributes : {DWORD{0}, DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                                 DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
    SavePageLines(OneLinePage("old"), page_, store_);
    ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), attributes | FILE_ATTRIBUTE_ARCHIVE));
    // Confirms the system kept the bits on the old page before the new page is judged against
    // them.
    ASSERT_EQ(::GetFileAttributesW(page_.c_str()) & kKept, attributes) << "the system keeps them";
    SavePageLines(OneLinePage("new"), page_, store_);
    const DWORD now = ::GetFileAttributesW(page_.c_str());
    // Read-only is in the mask so that it must come out clear: only hidden and system carry over.
    EXPECT_EQ(now & (kKept | FILE_ATTRIBUTE_READONLY), attributes) << attributes;
    // The archive bit stays set on the new page, whatever attributes the old page had.
    EXPECT_NE(now & FILE_ATTRIBUTE_ARCHIVE, 0u) << "the content is new";
    EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
    ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
    // Attributes are reset first, so the next combination starts from a fresh page.
    ASSERT_TRUE(::DeleteFileW(page_.c_str()));
  }
}

TEST_F(Win32PageFileStoreTest, ANewPageIsNotHiddenAsItsTemporaryFileWas) {
  {
    // No earlier page exists here, so the new page has no attributes to inherit, while its
    // temporary file is hidden for as long as the stream is open.
    const auto stream = store_.Begin(page_);
    const fs::path temporary = TemporaryIn(folder_.Path());
    ASSERT_FALSE(temporary.empty());
    EXPECT_NE(::GetFileAttributesW(temporary.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    stream->Write("new");
    stream->Finish();
  }
  EXPECT_EQ(::GetFileAttributesW(page_.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), 0u);
  EXPECT_EQ(ReadWholeFile(page_), "new");
}

TEST_F(Win32PageFileStoreTest, APageRemovedByAnotherProgramDuringTheSaveIsSavedAsANewOne) {
  SavePageLines(OneLinePage("old"), page_, store_);
  // The old page is hidden, then deleted while the stream is open. Finish still moves the new page
  // into place, and it reports nothing as not kept. The hidden attribute is not carried over,
  // since the old page is gone by then.
  ASSERT_TRUE(::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_HIDDEN));
  {
    const auto stream = store_.Begin(page_);
    stream->Write("new");
    ::SetFileAttributesW(page_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(::DeleteFileW(page_.c_str()));
    stream->Finish();
    EXPECT_EQ(stream->NotKept(), std::vector<std::string>{});
  }
  EXPECT_EQ(ReadWholeFile(page_), "new");
  EXPECT_EQ(::GetFileAttributesW(page_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

// --- The folder held, the temporary file let go -------------------------------

TEST_F(Win32PageFileStoreTest, TheFolderCannotBeRenamedWhileAPageIsSavedIntoIt) {
  // A subfolder is used, so that the folder being renamed is one the save writes into.
  const fs::path pages = folder_.Path() / L"pages", moved = folder_.Path() / L"moved";
  ASSERT_TRUE(fs::create_directory(pages));
  const fs::path page = pages / L"list.htm";
  SavePageLines(OneLinePage("old"), page, store_);
  {
    const auto stream = store_.Begin(page);
    stream->Write("new");
    // The stream holds its folder open, so renaming the folder fails with a sharing violation
    // until the stream ends.
    EXPECT_FALSE(::MoveFileW(pages.c_str(), moved.c_str()));
    EXPECT_EQ(::GetLastError(), DWORD{ERROR_SHARING_VIOLATION});
    stream->Finish();
  }
  EXPECT_EQ(ReadWholeFile(page), "new");
  EXPECT_EQ(FolderContents(pages), std::vector<fs::path>{L"list.htm"});
  EXPECT_TRUE(::MoveFileW(pages.c_str(), moved.c_str())) << "let go once the save is done";
}

TEST_F(Win32PageFileStoreTest, TheTemporaryFileCanBeRemovedWhileOpenAndTheOldPageStays) {
  SavePageLines(OneLinePage("old"), page_, store_);
  {
    const auto stream = store_.Begin(page_);
    // 64 KiB are written, so the temporary file holds data when it is removed.
    stream->Write(std::string(1 << 16, 'x'));
    const fs::path temporary = TemporaryIn(folder_.Path());
    ASSERT_FALSE(temporary.empty());
    // As a console event's handler does when Ctrl+C ends the run.
    EXPECT_TRUE(::DeleteFileW(temporary.c_str())) << ::GetLastError();
  }
  EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

TEST_F(Win32PageFileStoreTest, ATemporaryFileIsNamedByItsFoldersLongPathForAConsoleHandlerToRemove) {
  win::Win32FileSteps& steps = win::Win32FileSteps::System();
  std::unique_ptr<FileSteps::Folder> folder;
  // The steps report a failure as a true value, so ASSERT_FALSE means the step succeeded. The
  // folder is given with its closing backslash.
  ASSERT_FALSE(steps.OpenFolder(folder_.Path().native() + L"\\", folder));
  const NativePath name = TemporaryName(0);
  std::unique_ptr<FileSteps::File> file;
  ASSERT_FALSE(steps.CreateNew(*folder, name, file));
  // The path the steps give for a file in the folder is the folder's long form plus the name. That
  // full name is what a console handler deletes by.
  const NativePath path = win::Win32FileSteps::PathIn(*folder, name);
  EXPECT_EQ(path, L"\\\\?\\" + folder_.Path().native() + L"\\" + name);
  // Deleted by that name while its handle is still open; closing afterwards still reports no
  // error, and the folder is left empty.
  EXPECT_TRUE(::DeleteFileW(path.c_str())) << ::GetLastError();
  EXPECT_FALSE(steps.Close(*file));
  EXPECT_TRUE(FolderContents(folder_.Path()).empty());
}

// What a run that could not delete its temporary file left (the system
// ended first) goes with the next save into the folder; one a save holds
// stays.
TEST_F(Win32PageFileStoreTest, ATemporaryFileNoSaveHoldsIsTakenAwayByTheNextSave) {
  SavePageLines(OneLinePage("old"), page_, store_);
  // Two names have the temporary-name form and one does not. All three are created hidden and
  // closed again at the end of each loop pass.
  const fs::path left = folder_.Path() / L".marbelo-0123abcd.tmp", held = folder_.Path() / L".marbelo-89abcdef.tmp";
  const fs::path other = folder_.Path() / L".marbelo-keep.tmp";
  for (const fs::path& name : {left, held, other}) {
    win::UniqueFile made(
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
    ASSERT_TRUE(made.valid()) << name.string();
  }
  {
    // As a save holds its own: shared for deleting only.
    win::UniqueFile holding(
        ::CreateFileW(held.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holding.valid());
    // The save runs while "held" is open with delete sharing only. It removes "left", leaves
    // "held", and never touches "other".
    SavePageLines(OneLinePage("new"), page_, store_);
  }
  EXPECT_EQ(ReadWholeFile(page_), "new\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), (std::vector<fs::path>{held.filename(), other.filename(), L"list.htm"}));
  // Once nothing holds it, "held" goes with the next save. "other" stays through both saves, so
  // the cleanup does not take every .marbelo-*.tmp file.
  SavePageLines(OneLinePage("newer"), page_, store_);
  EXPECT_EQ(FolderContents(folder_.Path()), (std::vector<fs::path>{other.filename(), L"list.htm"}));
}

// Pending deletion from its creation: a temporary file whose handles all
// close before Keep is gone, as when the process ends, however it ends.
TEST_F(Win32PageFileStoreTest, ATemporaryFileGoesWithItsLastHandleUntilKept) {
  win::Win32FileSteps& steps = win::Win32FileSteps::System();
  std::unique_ptr<FileSteps::Folder> folder;
  ASSERT_FALSE(steps.OpenFolder(folder_.Path().native() + L"\\", folder));
  for (const bool kept : {false, true}) {
    // The two passes use different names, so the two files cannot collide.
    const NativePath name = TemporaryName(kept ? 1 : 0);
    std::unique_ptr<FileSteps::File> file;
    ASSERT_FALSE(steps.CreateNew(*folder, name, file));
    ASSERT_FALSE(steps.Write(*file, "x"));
    if (kept) {
      // Keep clears the deletion that is pending from creation. Without it, closing the last
      // handle removes the file, so the folder is empty for kept == false and holds the name for
      // kept == true.
      ASSERT_FALSE(steps.Keep(*file));
    }
    file.reset();
    EXPECT_EQ(FolderContents(folder_.Path()), kept ? std::vector<fs::path>{name} : std::vector<fs::path>{}) << kept;
  }
}

// --- Long paths ---------------------------------------------------------------

// A folder whose page's path has `length` characters, made one part at a time.
fs::path FolderForAPageOf(const fs::path& base, std::size_t length) {
  const std::wstring name = L"list.htm";
  fs::path folder = base;
  // Each part takes what is still missing less one for its separator, at most 100. For a base of
  // 30 characters and a length of 249: parts of 100, 100 and 7 give a folder of 240, and adding
  // "\list.htm" makes exactly 249.
  while (folder.native().size() + 1 + name.size() < length) {
    const std::size_t left = length - (folder.native().size() + 1 + name.size());
    const std::size_t part = std::min<std::size_t>(left - (left > 1 ? 1 : 0), 100);
    folder /= std::wstring(std::max<std::size_t>(part, 1), L'f');
    // Made through the long form, since the folder can grow past MAX_PATH.
    EXPECT_TRUE(::CreateDirectoryW((L"\\\\?\\" + folder.native()).c_str(), nullptr)) << ::GetLastError();
  }
  return folder;
}

TEST_F(Win32PageFileStoreTest, APagePathNearOrPastMaxPathIsReplacedAndKeptWhenTheNewOneFails) {
  // 249: the page fits MAX_PATH, its temporary file does not; 320: neither does.
  for (const std::size_t length : {std::size_t{249}, std::size_t{320}}) {
    ScratchFolder scratch;
    const fs::path folder = FolderForAPageOf(scratch.Path(), length);
    const fs::path page = folder / L"list.htm";
    // Guards the construction: the page's path must have exactly the length the case asks for.
    ASSERT_EQ(page.native().size(), length);
    const fs::path longPage = L"\\\\?\\" + page.native();
    const std::wstring longFolder = L"\\\\?\\" + folder.native();
    SavePageLines(OneLinePage("the earlier page"), page, store_);
    EXPECT_EQ(ReadWholeFile(longPage), "the earlier page\r\n") << length;

    // The first write succeeds and the next one fails with a full disk. The two 64 KiB writes in
    // the stream below therefore reach the failing write.
    FailingSteps steps(win::Win32FileSteps::System(),
                       {{Step::Write, win::SystemError(ERROR_DISK_FULL), /*succeedFirst=*/1}});
    win::Win32PageFileStore failing(steps);
    EXPECT_THROW(StreamPageFile(page, failing,
                                [](ByteSink& sink) {
                                  sink.Write(std::string(64 << 10, 'x'));
                                  sink.Write(std::string(64 << 10, 'y'));
                                }),
                 EWriteError);
    // After the failure, the earlier page is unchanged and nothing is left beside it. A normal
    // save afterwards replaces it as usual.
    EXPECT_EQ(ReadWholeFile(longPage), "the earlier page\r\n") << length;
    EXPECT_EQ(NamesIn(longFolder), std::vector<fs::path>{L"list.htm"}) << length;

    SavePageLines(OneLinePage("new"), page, store_);
    EXPECT_EQ(ReadWholeFile(longPage), "new\r\n") << length;
    EXPECT_EQ(NamesIn(longFolder), std::vector<fs::path>{L"list.htm"}) << length;
    ASSERT_TRUE(::DeleteFileW(longPage.c_str()));
  }
}

// --- Links, shown through the system's calls -----------------------------------

// The system's calls, except that "link.htm" is a link (a reparse point) to
// "real.htm" or to nothing, as Windows shows one and Wine cannot; the new
// files made are counted.
class LinkCalls : public win::SystemCalls {
 public:
  LinkCalls(const fs::path& link, const fs::path& real)
      : link_(L"\\\\?\\" + link.native()), real_(real.empty() ? L"" : L"\\\\?\\" + real.native()) {}
  int temporaryFiles = 0;

  DWORD GetFileAttributesW(const wchar_t* path) override {
    if (path == link_) return FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;
    return SystemCalls::GetFileAttributesW(path);
  }
  HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                     PSECURITY_DESCRIPTOR security = nullptr) override {
    // CREATE_NEW is the disposition the temporary file is made with, so this counts temporary
    // files.
    if (disposition == CREATE_NEW) ++temporaryFiles;
    // Opened to see where it leads: the file at its other end, or nothing.
    if (path == link_ && access == 0) {
      if (real_.empty()) {
        ::SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
      }
      return SystemCalls::CreateFileW(real_.c_str(), access, share, disposition, flags, security);
    }
    return SystemCalls::CreateFileW(path, access, share, disposition, flags, security);
  }

 private:
  std::wstring link_, real_;
};

TEST_F(Win32PageFileStoreTest, ALinkIsWrittenThroughAndStays) {
  const fs::path link = folder_.Path() / L"link.htm", real = folder_.Path() / L"real.htm";
  // On disk link.htm is an ordinary file; only LinkCalls reports it as a link to real.htm.
  SavePageLines(OneLinePage("the link"), link, store_);
  SavePageLines(OneLinePage("old"), real, store_);
  LinkCalls calls(link, real);
  win::Win32FileSteps steps(calls);
  win::Win32PageFileStore through(steps);
  SavePageLines(OneLinePage("new"), link, through);
  EXPECT_EQ(ReadWholeFile(real), "new\r\n");
  EXPECT_EQ(ReadWholeFile(link), "the link\r\n") << "the link itself is not replaced";
  EXPECT_EQ(calls.temporaryFiles, 1) << "the file it names is replaced whole";
  EXPECT_EQ(FolderContents(folder_.Path()), (std::vector<fs::path>{L"link.htm", L"real.htm"}));
}

// With nothing at the link's other end, there is no file to replace, so no temporary file is made
// and the page is written in place.
TEST_F(Win32PageFileStoreTest, ALinkToNothingIsWrittenThroughInPlace) {
  const fs::path link = folder_.Path() / L"link.htm";
  SavePageLines(OneLinePage("old"), link, store_);
  LinkCalls calls(link, fs::path());
  win::Win32FileSteps steps(calls);
  win::Win32PageFileStore through(steps);
  SavePageLines(OneLinePage("new"), link, through);
  // Here the "link" is a plain file: what the system makes at the other end of a real one is this.
  EXPECT_EQ(ReadWholeFile(link), "new\r\n");
  EXPECT_EQ(calls.temporaryFiles, 0) << "nothing to replace: the page is created through the link";
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"link.htm"});
}

// --- Streams: marbelo-page.exe writes its pages this way -----------------------

TEST_F(Win32PageFileStoreTest, AStreamReplacesThePageOnlyWhenItIsWhole) {
  SavePageLines(OneLinePage("old"), page_, store_);
  {
    // The page still reads as the old one after a 1 MiB write; it changes only when Finish runs.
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
    // The stream is destroyed without Finish: the old page stays, and the temporary file goes with
    // its handle.
    const auto stream = store_.Begin(page_);
    stream->Write(std::string(1 << 20, 'x'));
  }
  EXPECT_EQ(ReadWholeFile(page_), "old\r\n");
  EXPECT_EQ(FolderContents(folder_.Path()), std::vector<fs::path>{L"list.htm"});
}

}  // namespace
}  // namespace marbelo::test
