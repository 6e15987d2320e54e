#pragma once
// File steps that fail where a test says, over a platform's real steps, and
// the check of what a save leaves after one or two failing steps: the page
// that was there whole, or the new one whole, and nothing beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/page_file/file_steps.h"
#include "core/page_file/page_file.h"
#include "core/page/page_lines.h"
#include "tests/support/folder_contents.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace marbelo::test {

enum class Step {
  Inspect,
  OpenAsItStands,
  OpenDescriptor,
  OpenFolder,
  CheckNewFiles,
  CheckReplaceable,
  CreateUnnamed,
  CreateTemporary,
  OpenInPlace,
  Write,
  KeepAttributes,
  Flush,
  Link,
  Keep,
  Close,
  Replace,
  FlushFolder,
  Remove
};

struct StepFailure {
  Step step;
  std::error_code code;
  int succeedFirst = 0;  // calls of the step that still do their work
};

// The real steps, except that each listed step fails with its code, every
// time once it has succeeded as often as the failure allows. A failing
// write leaves half of its bytes in the file, as a full disk does; a
// failing close closes the file all the same.
class FailingSteps : public FileSteps {
 public:
  FailingSteps(FileSteps& steps, std::vector<StepFailure> failures) : steps_(steps), failures_(std::move(failures)) {}

  std::error_code Inspect(const NativePath& path, Target& target) override {
    if (auto code = Fails(Step::Inspect)) return *code;
    return steps_.Inspect(path, target);
  }
  std::error_code OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) override {
    if (auto code = Fails(Step::OpenAsItStands)) return *code;
    return steps_.OpenAsItStands(path, file);
  }
  std::error_code OpenDescriptor(int descriptor, std::unique_ptr<File>& file) override {
    if (auto code = Fails(Step::OpenDescriptor)) return *code;
    return steps_.OpenDescriptor(descriptor, file);
  }
  std::error_code OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) override {
    if (auto code = Fails(Step::OpenFolder)) return *code;
    return steps_.OpenFolder(path, folder);
  }
  std::error_code CheckNewFiles(Folder& folder) override {
    if (auto code = Fails(Step::CheckNewFiles)) return *code;
    return steps_.CheckNewFiles(folder);
  }
  void RemoveLeftTemporaries(Folder& folder) override { steps_.RemoveLeftTemporaries(folder); }
  std::error_code CheckReplaceable(Folder& folder, const NativePath& name) override {
    if (auto code = Fails(Step::CheckReplaceable)) return *code;
    return steps_.CheckReplaceable(folder, name);
  }
  std::error_code CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) override {
    if (auto code = Fails(Step::CreateUnnamed)) return *code;
    return steps_.CreateUnnamed(folder, file);
  }
  std::error_code CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override {
    if (auto code = Fails(Step::CreateTemporary)) return *code;
    return steps_.CreateNew(folder, name, file);
  }
  std::error_code OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override {
    if (auto code = Fails(Step::OpenInPlace)) return *code;
    return steps_.OpenInPlace(folder, name, file);
  }
  std::error_code Write(File& file, std::string_view bytes) override {
    if (auto code = Fails(Step::Write)) {
      steps_.Write(file, bytes.substr(0, bytes.size() / 2));
      return *code;
    }
    return steps_.Write(file, bytes);
  }
  std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                 std::vector<std::string>& notKept) override {
    if (auto code = Fails(Step::KeepAttributes)) return *code;
    return steps_.KeepAttributes(folder, name, file, notKept);
  }
  std::error_code Flush(File& file) override {
    if (auto code = Fails(Step::Flush)) return *code;
    return steps_.Flush(file);
  }
  std::error_code Link(Folder& folder, File& file, const NativePath& name) override {
    if (auto code = Fails(Step::Link)) return *code;
    return steps_.Link(folder, file, name);
  }
  std::error_code Keep(File& file) override {
    if (auto code = Fails(Step::Keep)) return *code;
    return steps_.Keep(file);
  }
  std::error_code Close(File& file) override {
    const std::error_code closed = steps_.Close(file);
    if (auto code = Fails(Step::Close)) return *code;
    return closed;
  }
  std::error_code Replace(Folder& folder, const NativePath& from, const NativePath& to) override {
    if (auto code = Fails(Step::Replace)) return *code;
    return steps_.Replace(folder, from, to);
  }
  std::error_code FlushFolder(Folder& folder) override {
    if (auto code = Fails(Step::FlushFolder)) return *code;
    return steps_.FlushFolder(folder);
  }
  std::error_code Remove(Folder& folder, const NativePath& name) override {
    if (auto code = Fails(Step::Remove)) return *code;
    return steps_.Remove(folder, name);
  }

 private:
  std::optional<std::error_code> Fails(Step step) {
    for (StepFailure& failure : failures_) {
      if (failure.step != step) continue;
      if (failure.succeedFirst == 0) return failure.code;
      --failure.succeedFirst;
    }
    return std::nullopt;
  }

  FileSteps& steps_;
  std::vector<StepFailure> failures_;
};

enum class Outcome {
  Saved,
  CreateError,
  WriteError,        // the earlier page stands whole
  IncompletePage,    // written in place, and now incomplete
  UnflushedNewPage,  // the new page stands, not known to be on the disk
};

struct StepCase {
  const char* name;
  std::vector<StepFailure> failures;
  bool earlierPage;  // a page stands at the path before the save
  Outcome outcome;
};

inline PageLines OneLinePage(const std::string& line) {
  PageLines lines;
  lines.Append(line);
  return lines;
}

// Saves a page through `system`'s steps failing as the case says, into a
// fresh folder, and checks the message and what the folder holds afterwards.
inline void CheckStepCase(const StepCase& c, FileSteps& system) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.Path() / "list.htm";
  const std::string earlier = "the earlier page, longer than the new one\r\n";
  if (c.earlierPage) {
    PageFileStore plain(system);
    SavePageLines(OneLinePage("the earlier page, longer than the new one"), path, plain);
  }
  FailingSteps steps(system, c.failures);
  PageFileStore store(steps);
  const std::string reason(WithoutClosingStop(c.failures.back().code.message()));
  try {
    SavePageLines(OneLinePage("new"), path, store);
    EXPECT_EQ(c.outcome, Outcome::Saved) << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(c.outcome, Outcome::CreateError) << e.Message();
    EXPECT_EQ(e.Message(), "Cannot create file \"" + PathToUtf8(path) + "\". " + reason);
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
    EXPECT_EQ(e.Cause(), c.failures.back().code);
    switch (e.WhatIsLeft()) {
      case EWriteError::Left::EarlierPage:
        EXPECT_EQ(c.outcome, Outcome::WriteError);
        EXPECT_EQ(e.Page(), "");
        break;
      case EWriteError::Left::IncompletePage:
        EXPECT_EQ(c.outcome, Outcome::IncompletePage);
        EXPECT_EQ(e.Page(), PathToUtf8(path));
        break;
      case EWriteError::Left::IncompleteNewFile:
        ADD_FAILURE() << "written in place through a link, where the case has a plain page: " << e.Page();
        break;
      case EWriteError::Left::UnflushedNewPage:
        EXPECT_EQ(c.outcome, Outcome::UnflushedNewPage);
        EXPECT_EQ(e.Page(), PathToUtf8(path));
        break;
    }
  }

  if (c.outcome == Outcome::Saved || c.outcome == Outcome::UnflushedNewPage) {
    EXPECT_EQ(ReadWholeFile(path), "new\r\n");
  } else if (c.earlierPage && c.outcome != Outcome::IncompletePage) {
    EXPECT_EQ(ReadWholeFile(path), earlier) << "the earlier page is whole";
  }
  const bool pageThere = c.outcome == Outcome::Saved || c.outcome == Outcome::UnflushedNewPage || c.earlierPage;
  EXPECT_EQ(FolderContents(folder.Path()),
            pageThere ? std::vector<std::filesystem::path>{"list.htm"} : std::vector<std::filesystem::path>{})
      << "nothing beside the page";
}

}  // namespace marbelo::test
