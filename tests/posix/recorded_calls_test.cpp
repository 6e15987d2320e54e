// The system's calls a save makes, seen through the steps' seam: their
// order, their flags, and that every file is named in the one held folder.
#include <fcntl.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/page_file.h"
#include "posix/posix_file_steps.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/temporary_names.h"

namespace marbelo::posix {
namespace {

namespace fs = std::filesystem;

// The flags that say what an open does.
std::string FlagsOf(int flags) {
  std::string names = (flags & O_ACCMODE) == O_WRONLY ? "WRONLY" : (flags & O_ACCMODE) == O_RDWR ? "RDWR" : "RDONLY";
  const std::pair<int, const char*> known[] = {
      {O_CREAT, "CREAT"}, {O_EXCL, "EXCL"},         {O_TRUNC, "TRUNC"}, {O_APPEND, "APPEND"},
      {O_NOFOLLOW, "NOFOLLOW"}, {O_DIRECTORY, "DIRECTORY"},
#ifdef __linux__
      {O_PATH, "PATH"},
#endif
  };
#ifdef O_TMPFILE
  // O_TMPFILE holds O_DIRECTORY's bit: it is named alone.
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    names += "|TMPFILE";
    flags &= ~O_TMPFILE;
  }
#endif
  for (const auto& [flag, name] : known) {
    if ((flags & flag) == flag) names += std::string("|") + name;
  }
  return names;
}

// The real calls, each written down with its descriptors as "fd1", "fd2",
// ... in the order the system gave them, and its temporary names as ".tmp".
class RecordingCalls : public SystemCalls {
 public:
  std::vector<std::string> calls;
  bool unnamedFiles = true;
  int inodeFlags = -1;  // -1: the system's own

  int Open(const char* path, int flags, mode_t mode) override {
    return Opened("Open(" + Named(path) + ", " + FlagsOf(flags) + ")", SystemCalls::Open(path, flags, mode));
  }
  int OpenAt(int folder, const char* name, int flags, mode_t mode) override {
    const std::string call = "OpenAt(" + Fd(folder) + ", " + Named(name) + ", " + FlagsOf(flags) + ")";
#ifdef O_TMPFILE
    if (!unnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
      calls.push_back(call + " = EOPNOTSUPP");
      errno = EOPNOTSUPP;
      return -1;
    }
#endif
    return Opened(call, SystemCalls::OpenAt(folder, name, flags, mode));
  }
  int InodeFlags(int descriptor, int& flags) override {
    calls.push_back("InodeFlags(" + Fd(descriptor) + ")");
    if (inodeFlags < 0) return SystemCalls::InodeFlags(descriptor, flags);
    flags = inodeFlags;
    return 0;
  }
  int DescriptorFlags(int descriptor) override {
    calls.push_back("DescriptorFlags(" + Fd(descriptor) + ")");
    return SystemCalls::DescriptorFlags(descriptor);
  }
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
    std::vector<std::string> writing;
    for (const std::string& call : calls) {
      if (!call.starts_with("InodeFlags") && !call.starts_with("DescriptorFlags")) writing.push_back(call);
    }
    return writing;
  }

  std::string folderPath;  // written as "FOLDER" in the calls

 private:
  int Opened(std::string call, int descriptor) {
    if (descriptor < 0) {
      calls.push_back(call + " = -1");
      return descriptor;
    }
    names_[descriptor] = "fd" + std::to_string(++opened_);
    calls.push_back(call + " = " + names_[descriptor]);
    return descriptor;
  }
  std::string Fd(int descriptor) const {
    const auto found = names_.find(descriptor);
    return found == names_.end() ? std::to_string(descriptor) : found->second;
  }
  std::string Named(const std::string& name) const {
    if (test::IsTemporaryName(name)) return ".tmp";
    if (!folderPath.empty() && name.starts_with(folderPath)) return "FOLDER" + name.substr(folderPath.size());
    return name;
  }

  std::map<int, std::string> names_;
  int opened_ = 0;
};

class RecordedCallsTest : public ::testing::Test {
 protected:
  RecordedCallsTest() {
    calls_.folderPath = folder_.Path().string();
    page_ = folder_.Path() / "list.htm";
    std::ofstream(page_) << "old";
  }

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
TEST_F(RecordedCallsTest, AnUnnamedTemporaryInTheHeldFolderIsFlushedNamedAndRenamedThereAndTheFolderFlushed) {
  Save(page_);
  EXPECT_EQ(calls_.Writing(), (std::vector<std::string>{
                                  "Open(FOLDER/, RDONLY|DIRECTORY) = fd1",
                                  "OpenAt(fd1, list.htm, WRONLY|NOFOLLOW) = fd2",  // may it be written?
                                  "Close(fd2)",
                                  "OpenAt(fd1, ., WRONLY|TMPFILE) = fd3",
                                  "Write(fd3, 4)",
                                  "OpenAt(fd1, list.htm, RDONLY|NOFOLLOW) = fd4",  // what it kept beside its content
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

TEST_F(RecordedCallsTest, ANamedTemporaryWhereTheFileSystemHasNoUnnamedOnes) {
  calls_.unnamedFiles = false;
  Save(page_);
  EXPECT_EQ(calls_.Writing(), (std::vector<std::string>{
                                  "Open(FOLDER/, RDONLY|DIRECTORY) = fd1",
                                  "OpenAt(fd1, list.htm, WRONLY|NOFOLLOW) = fd2",
                                  "Close(fd2)",
                                  "OpenAt(fd1, ., WRONLY|TMPFILE) = EOPNOTSUPP",
                                  "OpenAt(fd1, .tmp, WRONLY|CREAT|EXCL) = fd3",
                                  "Write(fd3, 4)",
                                  "OpenAt(fd1, list.htm, RDONLY|NOFOLLOW) = fd4",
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
TEST_F(RecordedCallsTest, AnAppendOnlyFolderHasThePageItselfEmptiedAndWritten) {
  calls_.inodeFlags = FS_APPEND_FL;
  Save(page_);
  EXPECT_EQ(calls_.Writing(), (std::vector<std::string>{
                                  "Open(FOLDER/, RDONLY|DIRECTORY) = fd1",
                                  "OpenAt(fd1, list.htm, WRONLY|NOFOLLOW) = fd2",
                                  "Close(fd2)",
                                  "OpenAt(fd1, list.htm, WRONLY|CREAT|TRUNC|NOFOLLOW) = fd3",
                                  "Write(fd3, 4)",
                                  "Sync(fd3)",
                                  "Close(fd3)",
                                  "Close(fd1)",
                              }));
}
#endif

TEST_F(RecordedCallsTest, ALinkHasItsFilesMadeInTheFolderOfTheFileItNames) {
  fs::create_directory(folder_.Path() / "other");
  std::ofstream(folder_.Path() / "other" / "real.htm") << "old";
  fs::create_symlink("other/real.htm", folder_.Path() / "link.htm");
  Save(folder_.Path() / "link.htm");
  const std::vector<std::string> calls = calls_.Writing();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "Open(FOLDER/other/, RDONLY|DIRECTORY) = fd1");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RenameAt(fd1, .tmp, real.htm)"), calls.end());
  EXPECT_EQ(test::ReadWholeFile(folder_.Path() / "other" / "real.htm"), "page");
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "link.htm"));
}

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
