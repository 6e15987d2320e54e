// The system's calls a save makes, seen through the steps' seam: their
// order, their flags, and that every file is named in the one held folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/page_file/page_file.h"
#include "posix/posix_file_steps.h"
#include "tests/support/folder_contents.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/temporary_names.h"

namespace marbelo::posix {
namespace {

namespace fs = std::filesystem;

// Every flag an open is given, by name; one the printer does not know is
// named by its number, so that none goes unseen.
std::string FlagsOf(int flags) {
  // The access mode is a field, not separate flags: RDONLY is its value zero, which no bit test
  // could find, so it is compared whole under O_ACCMODE and then cleared.
  std::string names = (flags & O_ACCMODE) == O_WRONLY ? "WRONLY" : (flags & O_ACCMODE) == O_RDWR ? "RDWR" : "RDONLY";
  flags &= ~O_ACCMODE;
  // Each known flag is named in the table's order, which the expected call lists follow.
  const std::pair<int, const char*> known[] = {
      {O_CREAT, "CREAT"},     {O_EXCL, "EXCL"},         {O_TRUNC, "TRUNC"},
      {O_APPEND, "APPEND"},   {O_NOFOLLOW, "NOFOLLOW"}, {O_DIRECTORY, "DIRECTORY"},
      {O_CLOEXEC, "CLOEXEC"}, {O_NOCTTY, "NOCTTY"},     {O_NONBLOCK, "NONBLOCK"},
#ifdef __linux__
      {O_PATH, "PATH"},
#endif
  };
#ifdef O_TMPFILE
  // O_TMPFILE holds O_DIRECTORY's bit: it is named alone.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    names += "|TMPFILE";
    // Clearing all of O_TMPFILE's bits here keeps the loop below from naming DIRECTORY as well for
    // an unnamed file's open.
    flags &= ~O_TMPFILE;
  }
#endif
  // A flag of several bits is named only when all its bits are set, and it is then cleared.
  for (const auto& [flag, name] : known) {
    if ((flags & flag) == flag) {
      names += std::string("|") + name;
      flags &= ~flag;
    }
  }
  // Bits left that no table entry named are printed as a decimal number.
  if (flags != 0) names += "|" + std::to_string(flags);
  return names;
}

// The real calls, each written down with its descriptors as "fd1", "fd2",
// ... in the order the system gave them, and its temporary names as ".tmp".
class RecordingCalls : public SystemCalls {
 public:
  // One line per recorded call, in the order the calls were made.
  std::vector<std::string> calls;
  // When false, an O_TMPFILE open fails with EOPNOTSUPP without reaching the system, as on a file
  // system that has no unnamed files.
  bool unnamedFiles = true;
  bool chmodMissing = false;    // a file system without permissions of its own (FAT through FUSE)
  bool folderRefused = false;   // the folder says this user may add no file
  bool readOnlySystem = false;  // the folder's file system says it is read-only
  // Any other value is reported as the folder's flags in place of the system's, for example
  // FS_APPEND_FL.
  int inodeFlags = -1;          // -1: the system's own
  // Each file made, and the permissions it was asked to have.
  std::vector<std::pair<std::string, mode_t>> modes;

  int Open(const char* path, int flags, mode_t mode) override {
    return Opened("Open(" + Named(path) + ", " + FlagsOf(flags) + ")", SystemCalls::Open(path, flags, mode));
  }
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    const std::string call = "OpenAt(" + Fd(folder) + ", " + Named(name) + ", " + FlagsOf(flags) + ")";
    // The mode is recorded before the call, under the same rewritten name, so even an open that
    // then fails is counted.
    if ((flags & O_CREAT) != 0) modes.emplace_back(Named(name), mode);
#ifdef O_TMPFILE
    if (!unnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
      calls.push_back(call + " = EOPNOTSUPP");
      errno = EOPNOTSUPP;
      return -1;
    }
#endif
    return Opened(call, SystemCalls::OpenAt(folder, name, flags, mode));
  }
  ssize_t ReadLink(const char* path, char* buffer, std::size_t size) override {
    calls.push_back("ReadLink(" + Named(path) + ")");
    return SystemCalls::ReadLink(path, buffer, size);
  }
  int ListFolder(int folder, std::vector<std::string>& names) override {
    calls.push_back("ListFolder(" + Fd(folder) + ")");
    return SystemCalls::ListFolder(folder, names);
  }
  int LockNow(int descriptor) override {
    calls.push_back("LockNow(" + Fd(descriptor) + ")");
    return SystemCalls::LockNow(descriptor);
  }
  int ChangeMode(int descriptor, mode_t mode) override {
    calls.push_back("ChangeMode(" + Fd(descriptor) + ", " + Octal(mode) + ")");
    if (chmodMissing) {
      errno = ENOSYS;
      return -1;
    }
    return SystemCalls::ChangeMode(descriptor, mode);
  }
  int CopyPermissions(int from, int to) override {
    calls.push_back("CopyPermissions(" + Fd(from) + ", " + Fd(to) + ")");
    if (chmodMissing) {
      errno = ENOSYS;
      return -1;
    }
    return SystemCalls::CopyPermissions(from, to);
  }
  // AccessAt and FileSystemStatus are not written down, so no expected call list holds them.
  int AccessAt(int folder, const char* name, int mode) override {
    if (folderRefused) {
      errno = EACCES;
      return -1;
    }
    return SystemCalls::AccessAt(folder, name, mode);
  }
  int FileSystemStatus(int descriptor, struct statvfs& status) override {
    const int result = SystemCalls::FileSystemStatus(descriptor, status);
    // ST_RDONLY is added after the real call, whatever that call returned.
    if (readOnlySystem) status.f_flag |= ST_RDONLY;
    return result;
  }
  int InodeFlags(int descriptor, int& flags) override {
    calls.push_back("InodeFlags(" + Fd(descriptor) + ")");
    // With a forced value, the call reports success without asking the system.
    if (inodeFlags < 0) return SystemCalls::InodeFlags(descriptor, flags);
    flags = inodeFlags;
    return 0;
  }
  int DescriptorFlags(int descriptor) override {
    calls.push_back("DescriptorFlags(" + Fd(descriptor) + ")");
    return SystemCalls::DescriptorFlags(descriptor);
  }
  // Only the size of each write is recorded, not its bytes.
  ssize_t Write(int descriptor, const void* bytes, std::size_t size) override {
    calls.push_back("Write(" + Fd(descriptor) + ", " + std::to_string(size) + ")");
    return SystemCalls::Write(descriptor, bytes, size);
  }
  int Sync(int descriptor) override {
    calls.push_back("Sync(" + Fd(descriptor) + ")");
    return SystemCalls::Sync(descriptor);
  }
  int Close(int descriptor) override {
    calls.push_back("Close(" + Fd(descriptor) + ")");
    return SystemCalls::Close(descriptor);
  }
  int LinkAt(int descriptor, int folder, const char* name) override {
    calls.push_back("LinkAt(" + Fd(descriptor) + ", " + Fd(folder) + ", " + Named(name) + ")");
    return SystemCalls::LinkAt(descriptor, folder, name);
  }
  int RenameAt(int folder, const char* from, const char* to) override {
    calls.push_back("RenameAt(" + Fd(folder) + ", " + Named(from) + ", " + Named(to) + ")");
    return SystemCalls::RenameAt(folder, from, to);
  }
  int UnlinkAt(int folder, const char* name) override {
    calls.push_back("UnlinkAt(" + Fd(folder) + ", " + Named(name) + ")");
    return SystemCalls::UnlinkAt(folder, name);
  }

  // The calls that make, write, name, flush and close files: what a save promises rests on them.
  std::vector<std::string> Writing() const {
    // Calls that only look or lock are dropped: flag queries, the folder's listing, locking and
    // copying of permissions. ChangeMode is kept.
    std::vector<std::string> writing;
    for (const std::string& call : calls) {
      if (!call.starts_with("InodeFlags") && !call.starts_with("DescriptorFlags") && !call.starts_with("ListFolder") &&
          !call.starts_with("LockNow") && !call.starts_with("CopyPermissions")) {
        writing.push_back(call);
      }
    }
    return writing;
  }

  // Set by the fixture to the scratch folder; while it is empty, no path is rewritten.
  std::string folderPath;  // written as "FOLDER" in the calls

 private:
  // A failed open is written with "= -1" and gets no name. Each success gets the next number, so a
  // descriptor number reused after a close takes a new name: the name follows the open, not the
  // number.
  int Opened(std::string call, int descriptor) {
    if (descriptor < 0) {
      calls.push_back(call + " = -1");
      return descriptor;
    }
    names_[descriptor] = "fd" + std::to_string(++opened_);
    calls.push_back(call + " = " + names_[descriptor]);
    return descriptor;
  }
  // A descriptor the recorder did not open, like one the test opened itself, is printed as its
  // plain number.
  std::string Fd(int descriptor) const {
    const auto found = names_.find(descriptor);
    return found == names_.end() ? std::to_string(descriptor) : found->second;
  }
  // Four or more octal digits: 0644 prints as "0644" and 07755 as "7755"; eight bytes hold up to
  // seven digits and the NUL.
  static std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
    return text;
  }
  // Temporary names are tested first, so a temporary prints as ".tmp" wherever it lies.
  std::string Named(const std::string& name) const {
    if (test::IsTemporaryName(name)) return ".tmp";
    // A descriptor's name among the process's open files, by the descriptor's own.
    if (name.starts_with("/proc/self/fd/")) return "/proc/self/fd/" + Fd(std::stoi(name.substr(14)));
    // For example, "<scratch folder>/link.htm" prints as "FOLDER/link.htm".
    if (!folderPath.empty() && name.starts_with(folderPath)) return "FOLDER" + name.substr(folderPath.size());
    return name;
  }

  std::map<int, std::string> names_;
  int opened_ = 0;
};

class RecordedCallsTest : public ::testing::Test {
 protected:
  // Every test starts with a page holding "old", with no line break.
  RecordedCallsTest() {
    calls_.folderPath = folder_.Path().string();
    page_ = folder_.Path() / "list.htm";
    std::ofstream(page_) << "old";
  }

  // Steps and store are built afresh for each save over the same recorder, so calls accumulate
  // across saves unless cleared. Saving "page" shows up as a write of 4 bytes.
  void Save(const fs::path& path) {
    PosixFileSteps steps(calls_);
    PosixPageFileStore store(steps);
    store.WriteWholeFile(path, "page");
  }

  test::ScratchFolder folder_;
  fs::path page_;
  RecordingCalls calls_;
};

#ifdef O_TMPFILE
// The folder is opened once, and every later open, link and rename is made relative to it. The
// temporary is synced before LinkAt gives it a name and before it is renamed over the page; the
// folder itself is synced after the rename.
TEST_F(RecordedCallsTest, AnUnnamedTemporaryInTheHeldFolderIsFlushedNamedAndRenamedThereAndTheFolderFlushed) {
  Save(page_);
  EXPECT_EQ(
      calls_.Writing(),
      (std::vector<std::string>{
          "Open(FOLDER/, RDONLY|DIRECTORY|CLOEXEC) = fd1",
          "OpenAt(fd1, list.htm, WRONLY|NOFOLLOW|CLOEXEC|NOCTTY|NONBLOCK) = fd2",  // may it be written?
          "Close(fd2)",
          "OpenAt(fd1, ., WRONLY|TMPFILE|CLOEXEC|NOCTTY) = fd3",
          "Write(fd3, 4)",
          "OpenAt(fd1, list.htm, RDONLY|NOFOLLOW|CLOEXEC|NOCTTY|NONBLOCK) = fd4",  // what it kept beside its content
          "Close(fd4)",
          "Sync(fd3)",
          "LinkAt(fd3, fd1, .tmp)",
          "Close(fd3)",
          "RenameAt(fd1, .tmp, list.htm)",
          "Sync(fd1)",
          "Close(fd1)",
      }));
  EXPECT_EQ(test::ReadWholeFile(page_), "page");
}

// After the refused O_TMPFILE, the temporary is made by name with CREAT|EXCL, which fails rather
// than open a file already there. There is no LinkAt step, since the file has its name from the
// start.
TEST_F(RecordedCallsTest, ANamedTemporaryWhereTheFileSystemHasNoUnnamedOnes) {
  calls_.unnamedFiles = false;
  Save(page_);
  EXPECT_EQ(calls_.Writing(), (std::vector<std::string>{
                                  "Open(FOLDER/, RDONLY|DIRECTORY|CLOEXEC) = fd1",
                                  "OpenAt(fd1, list.htm, WRONLY|NOFOLLOW|CLOEXEC|NOCTTY|NONBLOCK) = fd2",
                                  "Close(fd2)",
                                  "OpenAt(fd1, ., WRONLY|TMPFILE|CLOEXEC|NOCTTY) = EOPNOTSUPP",
                                  "OpenAt(fd1, .tmp, WRONLY|CREAT|EXCL|CLOEXEC|NOCTTY) = fd3",
                                  "Write(fd3, 4)",
                                  "OpenAt(fd1, list.htm, RDONLY|NOFOLLOW|CLOEXEC|NOCTTY|NONBLOCK) = fd4",
                                  "Close(fd4)",
                                  "Sync(fd3)",
                                  "Close(fd3)",
                                  "RenameAt(fd1, .tmp, list.htm)",
                                  "Sync(fd1)",
                                  "Close(fd1)",
                              }));
}
#endif

#ifdef __linux__
// With the folder reporting the append-only flag, no temporary is made: the page is opened with
// CREAT|TRUNC and written in place. With no rename, the folder is closed without being synced.
TEST_F(RecordedCallsTest, AnAppendOnlyFolderHasThePageItselfEmptiedAndWritten) {
  calls_.inodeFlags = FS_APPEND_FL;
  Save(page_);
  EXPECT_EQ(calls_.Writing(), (std::vector<std::string>{
                                  "Open(FOLDER/, RDONLY|DIRECTORY|CLOEXEC) = fd1",
                                  "OpenAt(fd1, list.htm, WRONLY|NOFOLLOW|CLOEXEC|NOCTTY|NONBLOCK) = fd2",
                                  "Close(fd2)",
                                  "OpenAt(fd1, list.htm, WRONLY|CREAT|TRUNC|NOFOLLOW|CLOEXEC|NOCTTY) = fd3",
                                  "Write(fd3, 4)",
                                  "Sync(fd3)",
                                  "Close(fd3)",
                                  "Close(fd1)",
                              }));
}
#endif

// The link is opened with O_PATH, its target's path is read back through /proc/self/fd, and the
// target's own folder is opened. The rename is then made there, under the target's name real.htm.
TEST_F(RecordedCallsTest, ALinkIsFollowedByTheSystemAndHasItsFilesMadeInTheFolderOfTheFileItNames) {
  fs::create_directory(folder_.Path() / "other");
  std::ofstream(folder_.Path() / "other" / "real.htm") << "old";
  fs::create_symlink("other/real.htm", folder_.Path() / "link.htm");
  Save(folder_.Path() / "link.htm");
  const std::vector<std::string> calls = calls_.Writing();
  // The system opens the link's file (never is the link itself read), and names where it found it.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
            (std::vector<std::string>{"Open(FOLDER/link.htm, RDONLY|CLOEXEC|PATH) = fd1", "ReadLink(/proc/self/fd/fd1)",
                                      "Close(fd1)", "Open(FOLDER/other/, RDONLY|DIRECTORY|CLOEXEC) = fd2"}));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RenameAt(fd2, .tmp, real.htm)"), calls.end());
  EXPECT_EQ(test::ReadWholeFile(folder_.Path() / "other" / "real.htm"), "page");
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "link.htm"));
}

// Member pointers let one loop set each refusal in turn and reset it after its save; the calls are
// cleared first, so each count covers one save. Either a refused folder or a file system reporting
// itself read-only must give exactly one CREAT|TRUNC open of list.htm and no temporary name at
// all.
TEST_F(RecordedCallsTest, OnlyTheFolderItselfSendsThePageToBeWrittenInPlace) {
  for (bool RecordingCalls::*refusal : {&RecordingCalls::folderRefused, &RecordingCalls::readOnlySystem}) {
    calls_.calls.clear();
    calls_.*refusal = true;
    Save(page_);
    calls_.*refusal = false;
    const std::vector<std::string> calls = calls_.Writing();
    const auto has = [&](std::string_view part) {
      return std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(part) != c.npos; });
    };
    EXPECT_EQ(has(", list.htm, WRONLY|CREAT|TRUNC|NOFOLLOW|CLOEXEC|NOCTTY) = fd"), 1);
    EXPECT_EQ(has(".tmp"), 0);
  }
  EXPECT_EQ(test::ReadWholeFile(page_), "page");
}

// Named temporaries are used so that modes records their creation. The umask is set to 022 on
// construction, and the previous mask is restored on destruction.
class PermissionsTest : public RecordedCallsTest {
 protected:
  PermissionsTest() { calls_.unnamedFiles = false; }
  ~PermissionsTest() override { ::umask(umask_); }

  // 07777 keeps the permission bits together with the set-user, set-group and sticky bits, and
  // drops the file type.
  mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
  }

  // What the save said it could not keep.
  std::vector<std::string> SaveSaying(const fs::path& path) {
    PosixFileSteps steps(calls_);
    PosixPageFileStore store(steps);
    return StreamPageFile(path, store, [](ByteSink& sink) { sink.Write("page"); });
  }

  // The call that sets 022 returns the mask that was there before, which is what the destructor
  // restores.
  const mode_t umask_ = ::umask(022);
};

// The temporary is made 0600, but the page ends with the old mode even where the 022 umask would
// have cut it: 0666 & ~022 would give 0644, yet 0666 is kept.
TEST_F(PermissionsTest, ANamedTemporaryIsPrivateUntilWholeAndThenHasTheOldPagesPermissions) {
  for (const mode_t old : {0600, 0640, 0604, 0666}) {
    ::chmod(page_.c_str(), old);
    calls_.modes.clear();
    EXPECT_EQ(SaveSaying(page_), std::vector<std::string>{});
    EXPECT_EQ(calls_.modes, (std::vector<std::pair<std::string, mode_t>>{{".tmp", 0600}}));
    EXPECT_EQ(ModeOf(page_), old);
  }
}

// The second ".tmp" is the empty file made to take the new-file mode, and it does not remain.
// Worked through: umask 022 gives 0644, 077 gives 0600, and 0 gives 0666.
TEST_F(PermissionsTest, ANewPageHasTheSystemsPermissionsForANewFile) {
  fs::remove(page_);
  for (const mode_t mask : {022, 077, 0}) {
    fs::remove(page_);
    ::umask(mask);
    calls_.modes.clear();
    EXPECT_EQ(SaveSaying(page_), std::vector<std::string>{});
    // Private while it is written; then as a new empty file, made only to be copied from, is given them.
    EXPECT_EQ(calls_.modes, (std::vector<std::pair<std::string, mode_t>>{{".tmp", 0600}, {".tmp", 0666}}));
    EXPECT_EQ(ModeOf(page_), 0666 & ~mask);
    EXPECT_EQ(test::FolderContents(folder_.Path()), std::vector<fs::path>{"list.htm"});
  }
}

// 07755 carries the set-user, set-group and sticky bits, and all of them must survive the
// replacement.
TEST_F(PermissionsTest, SetUserAndGroupAndStickyBitsAreKeptWithTheOwner) {
  ::chmod(page_.c_str(), 07755);
  EXPECT_EQ(SaveSaying(page_), std::vector<std::string>{});
  EXPECT_EQ(ModeOf(page_), 07755);
}

// Both permission calls fail with ENOSYS, whose message is "Function not implemented". The save
// still succeeds and reports the one mode it could not give.
TEST_F(PermissionsTest, AFileSystemWithoutPermissionsOfItsOwnSavesThePageAndSaysWhatItLacks) {
  calls_.chmodMissing = true;
  ::chmod(page_.c_str(), 0640);
  EXPECT_EQ(SaveSaying(page_), std::vector<std::string>{"the new page does not have the permissions 0640 (its file "
                                                        "system keeps none of its own): Function not implemented"});
  EXPECT_EQ(test::ReadWholeFile(page_), "page");
  // Where every file has the same permissions there is nothing to ask of it, and nothing to say.
  ::chmod(page_.c_str(), 0600);
  calls_.calls.clear();
  EXPECT_EQ(SaveSaying(page_), std::vector<std::string>{});
  const std::vector<std::string> calls = calls_.Writing();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("ChangeMode"); }),
            0);
}

// Only the unlocked file named like a temporary is removed. The one the test holds under an
// exclusive flock stays, as does the lookalike with an extra suffix and the link with a
// temporary's name. The save's own temporary is gone as well.
TEST_F(RecordedCallsTest, TemporariesAnEarlierRunLeftAreTakenAwayButNotOnesASaveStillHolds) {
  const fs::path left = folder_.Path() / ".marbelo-0123abcd.tmp";
  const fs::path held = folder_.Path() / ".marbelo-89abcdef.tmp";
  const fs::path lookalike = folder_.Path() / ".marbelo-0123abcd.tmp.keep";
  const fs::path linked = folder_.Path() / ".marbelo-00000000.tmp";
  for (const fs::path& path : {left, held, lookalike}) std::ofstream(path) << "half a page";
  fs::create_symlink("list.htm", linked);
  const int holding = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holding, 0);
  ASSERT_EQ(::flock(holding, LOCK_EX | LOCK_NB), 0);
  Save(page_);
  ::close(holding);
  EXPECT_EQ(test::FolderContents(folder_.Path()),
            (std::vector<fs::path>{".marbelo-00000000.tmp", ".marbelo-0123abcd.tmp.keep", ".marbelo-89abcdef.tmp",
                                   "list.htm"}));
  EXPECT_EQ(test::ReadWholeFile(page_), "page");
}

// "/dev/fd/N" names a descriptor that is already open. Only its flags are asked and the page is
// written once through it, with no open, sync or close; the whole call list is compared, not just
// the writing calls. O_APPEND puts "page" after "old", giving "oldpage", and F_GETFD still
// succeeding shows the descriptor is still open.
TEST_F(RecordedCallsTest, AnOpenDescriptorIsWrittenWhereItStandsAndLeftOpen) {
  const int descriptor = ::open(page_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  Save("/dev/fd/" + std::to_string(descriptor));
  const std::string fd = std::to_string(descriptor);
  EXPECT_EQ(calls_.calls, (std::vector<std::string>{"DescriptorFlags(" + fd + ")", "Write(" + fd + ", 4)"}));
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), FD_CLOEXEC) << "still open";
  ::close(descriptor);
  EXPECT_EQ(test::ReadWholeFile(page_), "oldpage");
}

}  // namespace
}  // namespace marbelo::posix
