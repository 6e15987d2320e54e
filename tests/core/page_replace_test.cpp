// The portable page store when a single step of a save fails, as a full disk,
// a refused folder or a read-only medium make it fail: the page that was there
// stays whole or the new one stands whole in its place, and nothing is left
// beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/page_file.h"
#include "core/page_lines.h"
#include "core/stdio_file_steps.h"
#include "temp_folder.h"

#ifdef __linux__
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#endif

namespace marbelo {
namespace {

namespace fs = std::filesystem;
using test::FolderContents;
using test::ReadFile;
using test::TempFolder;

PageLines Page(const std::string& line) {
  PageLines lines;
  lines.Append(line);
  return lines;
}

enum class Step { OpenTemporary, OpenExisting, WriteTemporary, Rename };

// The library's own calls, except that one step fails with the given code.
// A failing write leaves half of the bytes in the file, as a full disk does.
class FailingSteps : public StdioFileSteps {
 public:
  FailingSteps(Step step, int code) : step_(step), code_(code) {}

  std::FILE* Open(const fs::path& path, bool existingOnly, std::error_code& error) override {
    const bool temporary = path.extension() == ".tmp";
    if ((step_ == Step::OpenTemporary && temporary) || (step_ == Step::OpenExisting && existingOnly)) {
      error = std::error_code(code_, std::generic_category());
      return nullptr;
    }
    std::FILE* file = StdioFileSteps::Open(path, existingOnly, error);
    if (temporary) temporaryFile_ = file;
    return file;
  }
  std::error_code Write(std::FILE* file, std::string_view bytes) override {
    if (step_ != Step::WriteTemporary || file != temporaryFile_) return StdioFileSteps::Write(file, bytes);
    StdioFileSteps::Write(file, bytes.substr(0, bytes.size() / 2));
    return std::error_code(code_, std::generic_category());
  }
  std::error_code Rename(const fs::path& from, const fs::path& to) override {
    if (step_ == Step::Rename) return std::error_code(code_, std::generic_category());
    return StdioFileSteps::Rename(from, to);
  }

 private:
  Step step_;
  int code_;
  std::FILE* temporaryFile_ = nullptr;
};

enum class Outcome { Saved, CreateError, WriteError };

struct StepCase {
  const char* name;
  Step step;
  int code;
  bool earlierPage;  // a page stands at the path before the save
  Outcome outcome;
};

class StdioStepFailureTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StdioStepFailureTest, LeavesTheOldPageOrTheNewOneWholeAndNothingBesideIt) {
  const StepCase& c = GetParam();
  TempFolder folder;
  const fs::path path = folder.Path() / "list.htm";
  const std::string earlier = "the earlier page, longer than the new one\r\n";
  if (c.earlierPage) {
    StdioPageFileStore plain;
    SavePageLines(Page("the earlier page, longer than the new one"), path, plain);
  }

  FailingSteps steps(c.step, c.code);
  StdioPageFileStore store(steps);
  const std::string reason = std::generic_category().message(c.code);
  try {
    SavePageLines(Page("new"), path, store);
    EXPECT_EQ(c.outcome, Outcome::Saved) << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(c.outcome, Outcome::CreateError);
    EXPECT_EQ(e.Message(), "Cannot create file \"" + PathToUtf8(path) + "\". " + reason);
  } catch (const EWriteError& e) {
    EXPECT_EQ(c.outcome, Outcome::WriteError);
    EXPECT_EQ(e.Message(), "Stream write error");
  }

  if (c.outcome == Outcome::Saved) {
    EXPECT_EQ(ReadFile(path), "new\r\n");
  } else if (c.earlierPage) {
    EXPECT_EQ(ReadFile(path), earlier);
  }
  const bool pageThere = c.outcome == Outcome::Saved || c.earlierPage;
  EXPECT_EQ(FolderContents(folder.Path()), pageThere ? std::vector<fs::path>{"list.htm"} : std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StdioStepFailureTest,
    ::testing::Values(
        // No file beside the page: the page itself is written, whole.
        StepCase{"TemporaryRefused", Step::OpenTemporary, EACCES, true, Outcome::Saved},
        StepCase{"TemporaryOnAFullDisk", Step::OpenTemporary, ENOSPC, true, Outcome::Saved},
        StepCase{"PageCannotBeWritten", Step::OpenExisting, EACCES, true, Outcome::CreateError},
        StepCase{"PageOnAReadOnlyMedium", Step::OpenExisting, EROFS, true, Outcome::CreateError},
        StepCase{"DiskFullWhileWriting", Step::WriteTemporary, ENOSPC, true, Outcome::WriteError},
        StepCase{"InputOutputErrorWhileWriting", Step::WriteTemporary, EIO, true, Outcome::WriteError},
        StepCase{"NewPageDiskFullWhileWriting", Step::WriteTemporary, ENOSPC, false, Outcome::WriteError},
        StepCase{"RenameRefused", Step::Rename, EACCES, true, Outcome::CreateError},
        StepCase{"RenameBusy", Step::Rename, EBUSY, true, Outcome::CreateError},
        StepCase{"NewPageRenameRefused", Step::Rename, EACCES, false, Outcome::CreateError}),
    [](const auto& param) { return std::string(param.param.name); });

// What a save onto a read-only medium gave: each message, and what the folder held afterwards.
struct ReadOnlyOutcome {
  std::string replaceMessage;  // over the page already there
  std::string createMessage;   // a new name beside it
  std::string pageAfter;
  std::vector<std::string> namesAfter;
};

ReadOnlyOutcome SaveOntoReadOnly(const fs::path& folder, PageFileStore& store) {
  ReadOnlyOutcome outcome;
  const auto attempt = [&](const fs::path& path) -> std::string {
    try {
      SavePageLines(Page("new"), path, store);
    } catch (const Error& e) {
      return e.Message();
    }
    return "(saved)";
  };
  outcome.replaceMessage = attempt(folder / "list.htm");
  outcome.createMessage = attempt(folder / "new.htm");
  outcome.pageAfter = ReadFile(folder / "list.htm");
  for (const fs::path& name : FolderContents(folder)) outcome.namesAfter.push_back(name.string());
  return outcome;
}

#ifdef __linux__
// A read-only file system of the test's own: a small tmpfs holding one page,
// mounted read-only in a mount namespace of a child process, so that nothing
// outside the child sees it. Root may write any file, but no one writes on a
// read-only medium. Nothing when the system allows no such namespace.
std::optional<ReadOnlyOutcome> SaveOntoAReadOnlyFileSystem(const fs::path& mountPoint) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const auto report = [&](const std::string& text) {
      ::write(channel[1], text.data(), text.size());
      ::_exit(0);
    };
    if (::unshare(CLONE_NEWNS) != 0) {
      // Not root: a user namespace of its own lets the child mount.
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(2);
      const auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) ::close(fd);
        return ok;
      };
      put("/proc/self/setgroups", "deny");
      if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
        ::_exit(2);
      }
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
      ::_exit(2);
    }
    {
      StdioPageFileStore store;
      SavePageLines(Page("kept"), mountPoint / "list.htm", store);
    }
    if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(2);
    StdioPageFileStore store;
    const ReadOnlyOutcome outcome = SaveOntoReadOnly(mountPoint, store);
    // NUL between the fields: no message, page or name holds one.
    std::string text = outcome.replaceMessage + '\0' + outcome.createMessage + '\0' + outcome.pageAfter;
    for (const std::string& name : outcome.namesAfter) text += '\0' + name;
    report(text);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::vector<std::string> fields;
  for (std::size_t from = 0;; ) {
    const std::size_t to = text.find('\0', from);
    fields.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  if (fields.size() < 3) return std::nullopt;
  ReadOnlyOutcome outcome{fields[0], fields[1], fields[2], {fields.begin() + 3, fields.end()}};
  return outcome;
}
#endif

// Where the system allows no private read-only medium, every open for
// writing fails as it fails on one.
class ReadOnlyMediumSteps : public StdioFileSteps {
 public:
  std::FILE* Open(const fs::path&, bool, std::error_code& error) override {
    error = std::error_code(EROFS, std::generic_category());
    return nullptr;
  }
};

TEST(StdioPageFileStore, OnAReadOnlyMediumGivesTheCreateErrorAndKeepsThePage) {
  TempFolder folder;
  std::optional<ReadOnlyOutcome> outcome;
#ifdef __linux__
  outcome = SaveOntoAReadOnlyFileSystem(folder.Path());
#endif
  if (!outcome) {
    std::printf("no private read-only file system here: the medium's answer is given through the store's steps\n");
    StdioPageFileStore{}.WriteWholeFile(folder.Path() / "list.htm", "kept\r\n");
    ReadOnlyMediumSteps steps;
    StdioPageFileStore store(steps);
    outcome = SaveOntoReadOnly(folder.Path(), store);
  }
  const std::string reason = std::generic_category().message(EROFS);  // "Read-only file system"
  EXPECT_EQ(outcome->replaceMessage, "Cannot create file \"" + PathToUtf8(folder.Path() / "list.htm") + "\". " + reason);
  EXPECT_EQ(outcome->createMessage, "Cannot create file \"" + PathToUtf8(folder.Path() / "new.htm") + "\". " + reason);
  EXPECT_EQ(outcome->pageAfter, "kept\r\n");
  EXPECT_EQ(outcome->namesAfter, std::vector<std::string>{"list.htm"});
}

}  // namespace
}  // namespace marbelo
