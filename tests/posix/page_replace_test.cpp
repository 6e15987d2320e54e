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
#include "core/page_file/page_file.h"
#include "core/page/page_lines.h"
#include "posix/posix_file_steps.h"
#include "tests/support/failing_steps.h"
#include "tests/support/step_table.h"
#include "tests/support/folder_contents.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"
#include "core/unreachable.h"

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
using test::CheckStepCase;
using test::FolderContents;
using test::Outcome;
using test::ReadWholeFile;
using test::ScratchFolder;
using test::Step;
using test::StepCase;

PageLines Page(const std::string& line) { return test::OneLinePage(line); }

std::error_code Code(int value) { return {value, std::generic_category()}; }

class PosixStepFailureTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PosixStepFailureTest, LeavesTheOldPageOrTheNewOneWholeAndNothingBesideIt) {
  CheckStepCase(GetParam(), posix::PosixFileSteps::System());
}

// The system's codes for the shared table's reasons.
std::error_code PosixCode(test::Why why) {
  switch (why) {
    case test::Why::NotFound: return Code(ENOENT);
    case test::Why::AccessDenied: return Code(EACCES);
    case test::Why::NotPermitted: return Code(EPERM);
    case test::Why::ReadOnly: return Code(EROFS);
    case test::Why::Busy: return Code(EBUSY);
    case test::Why::DiskFull: return Code(ENOSPC);
    case test::Why::QuotaExceeded: return Code(EDQUOT);
    case test::Why::NameTaken: return Code(EEXIST);
    case test::Why::IoError: return Code(EIO);
    case test::Why::LinkLoop: return Code(ELOOP);
    case test::Why::NotSupported: return Code(EOPNOTSUPP);
  }
  NotAValueOfItsEnum();
}

INSTANTIATE_TEST_SUITE_P(Shared, PosixStepFailureTest,
                         ::testing::ValuesIn(test::StepCasesOf(test::SharedStepRows(), PosixCode)),
                         [](const auto& param) { return std::string(param.param.name); });

// Only where the system has unnamed files: naming one is a step of its own.
INSTANTIATE_TEST_SUITE_P(
    UnnamedFiles, PosixStepFailureTest,
    ::testing::Values(StepCase{"NamingRefused", {{Step::Link, Code(EACCES)}}, true, Outcome::CreateError},
                      StepCase{"NamingOnAFullDisk", {{Step::Link, Code(ENOSPC)}}, false, Outcome::CreateError}),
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
  outcome.pageAfter = ReadWholeFile(folder / "list.htm");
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
      posix::PosixPageFileStore store;
      SavePageLines(Page("kept"), mountPoint / "list.htm", store);
    }
    if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(2);
    posix::PosixPageFileStore store;
    const ReadOnlyOutcome outcome = SaveOntoReadOnly(mountPoint, store);
    // NUL between the fields: no message, page or name holds one.
    std::string text = outcome.replaceMessage + '\0' + outcome.createMessage + '\0' + outcome.pageAfter;
    for (const std::string& name : outcome.namesAfter) text += '\0' + name;
    report(text);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[512];
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::vector<std::string> fields;
  for (std::size_t from = 0;;) {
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

// Every open for writing refused as a read-only medium refuses it.
class ReadOnlyMediumSteps : public posix::PosixFileSteps {
 public:
  std::error_code CheckReplaceable(Folder&, const NativePath&) override { return Code(EROFS); }
  std::error_code CreateUnnamed(Folder&, std::unique_ptr<File>&) override { return Code(EROFS); }
  std::error_code CreateNew(Folder&, const NativePath&, std::unique_ptr<File>&) override { return Code(EROFS); }
  std::error_code OpenInPlace(Folder&, const NativePath&, std::unique_ptr<File>&) override { return Code(EROFS); }
};

void ExpectReadOnlyOutcome(const fs::path& folder, const ReadOnlyOutcome& outcome) {
  const std::string reason = Code(EROFS).message();  // "Read-only file system"
  EXPECT_EQ(outcome.replaceMessage, "Cannot create file \"" + PathToUtf8(folder / "list.htm") + "\". " + reason);
  EXPECT_EQ(outcome.createMessage, "Cannot create file \"" + PathToUtf8(folder / "new.htm") + "\". " + reason);
  EXPECT_EQ(outcome.pageAfter, "kept\r\n");
  EXPECT_EQ(outcome.namesAfter, std::vector<std::string>{"list.htm"});
}

TEST(PosixPageFileStore, OnARealReadOnlyFileSystemGivesTheCreateErrorAndKeepsThePage) {
  ScratchFolder folder;
  std::optional<ReadOnlyOutcome> outcome;
#ifdef __linux__
  outcome = SaveOntoAReadOnlyFileSystem(folder.Path());
#endif
  if (!outcome) GTEST_SKIP() << "no private read-only file system can be mounted here";
  ExpectReadOnlyOutcome(folder.Path(), *outcome);
}

TEST(PosixPageFileStore, WhenEveryOpenIsRefusedAsOnAReadOnlyMediumGivesTheCreateErrorAndKeepsThePage) {
  ScratchFolder folder;
  posix::PosixPageFileStore{}.WriteWholeFile(folder.Path() / "list.htm", "kept\r\n");
  ReadOnlyMediumSteps steps;
  posix::PosixPageFileStore store(steps);
  ExpectReadOnlyOutcome(folder.Path(), SaveOntoReadOnly(folder.Path(), store));
}

}  // namespace
}  // namespace marbelo
