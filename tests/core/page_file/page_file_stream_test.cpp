// The one way a page file is saved, seen from outside: which steps it asks
// of the system, in which order, for each kind of target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/page_file/page_file.h"
#include "tests/support/memory_file_steps.h"

namespace marbelo {
namespace {

using test::MemoryFileSteps;
using Calls = std::vector<std::string>;

// Saves the bytes whole through a fresh store over the given steps and returns every step the
// steps recorded. The default "page" is four bytes, which is why each expected list has
// "Write(4)".
Calls SaveOf(MemoryFileSteps& steps, const char* path, const std::string& bytes = "page") {
  PageFileStore store(steps);
  store.WriteWholeFile(PathFromAscii(path), bytes);
  return steps.Calls();
}

// Over an existing hidden page, the temporary is made unnamed in the target's folder, written,
// given the old file's attributes and flushed before it is linked to a name. Only then does it
// replace the target, and the folder is flushed last.
TEST(PageFileStream, OverAnOldPageTheUnnamedTemporaryIsWholeKeptFlushedAndNamedBeforeItTakesThePlace) {
  MemoryFileSteps steps;
  steps.folders.insert("pages/");
  steps.Put("pages/list.htm", "old", "hidden");
  EXPECT_EQ(SaveOf(steps, "pages/list.htm"),
            (Calls{"Inspect(pages/list.htm)", "OpenFolder(pages/)", "CheckReplaceable(pages/list.htm)", "CheckNewFiles",
                   "RemoveLeftTemporaries(pages/)", "CreateUnnamed(pages/)", "Write(4)",
                   "KeepAttributes(pages/list.htm)", "Flush", "Link(pages/.tmp)", "Keep", "Close",
                   "Replace(pages/.tmp -> pages/list.htm)", "FlushFolder(pages/)"}));
  // The new content took the old file's name, and the old file's "hidden" attributes were carried
  // onto it.
  EXPECT_EQ(steps.files["pages/list.htm"].content, "page");
  EXPECT_EQ(steps.files["pages/list.htm"].attributes, "hidden");
  // A single file left shows that the temporary was consumed by Replace rather than left beside
  // the page.
  EXPECT_EQ(steps.files.size(), 1u);
}

// With no file at the path, CheckReplaceable is skipped. A bare name's folder is the empty path,
// so the folder steps show "()".
TEST(PageFileStream, ANewPageIsNotCheckedForReplacing) {
  MemoryFileSteps steps;
  EXPECT_EQ(SaveOf(steps, "list.htm"),
            (Calls{"Inspect(list.htm)", "OpenFolder()", "CheckNewFiles", "RemoveLeftTemporaries()", "CreateUnnamed()",
                   "Write(4)", "KeepAttributes(list.htm)", "Flush", "Link(.tmp)", "Keep", "Close",
                   "Replace(.tmp -> list.htm)", "FlushFolder()"}));
  EXPECT_EQ(steps.files["list.htm"].content, "page");
}

TEST(PageFileStream, WithoutUnnamedFilesTheTemporaryHasANameFromTheStart) {
  MemoryFileSteps steps;
  // The steps offer no unnamed files: CreateUnnamed is still asked first, then a named temporary
  // is created. There is no Link step, since the file already has its name.
  steps.unnamedFiles = false;
  steps.Put("list.htm", "old");
  EXPECT_EQ(SaveOf(steps, "list.htm"), (Calls{"Inspect(list.htm)", "OpenFolder()", "CheckReplaceable(list.htm)",
                                              "CheckNewFiles", "RemoveLeftTemporaries()", "CreateUnnamed()",
                                              "CreateNew(.tmp)", "Write(4)", "KeepAttributes(list.htm)", "Flush",
                                              "Keep", "Close", "Replace(.tmp -> list.htm)", "FlushFolder()"}));
  EXPECT_EQ(steps.files["list.htm"].content, "page");
  EXPECT_EQ(steps.files.size(), 1u);
}

TEST(PageFileStream, ALinkHasEveryStepInTheFolderOfTheFileItNames) {
  MemoryFileSteps steps;
  steps.folders.insert("pages/");
  steps.folders.insert("other/");
  steps.Put("other/real.htm", "old");
  // The page path is a link to a file in another folder; every folder step uses other/, where the
  // real file lives.
  steps.PutLink("pages/link.htm", "other/real.htm");
  EXPECT_EQ(SaveOf(steps, "pages/link.htm"),
            (Calls{"Inspect(pages/link.htm)", "OpenFolder(other/)", "CheckReplaceable(other/real.htm)", "CheckNewFiles",
                   "RemoveLeftTemporaries(other/)", "CreateUnnamed(other/)", "Write(4)",
                   "KeepAttributes(other/real.htm)", "Flush", "Link(other/.tmp)", "Keep", "Close",
                   "Replace(other/.tmp -> other/real.htm)", "FlushFolder(other/)"}));
  EXPECT_EQ(steps.files["other/real.htm"].content, "page");
  // The link itself survives as a link; only the file it names is replaced.
  EXPECT_EQ(steps.files["pages/link.htm"].linkTo, "other/real.htm");
}

TEST(PageFileStream, AFolderThatTakesNoNewFileHasThePageWrittenInPlace) {
  MemoryFileSteps steps;
  // Once CheckNewFiles is refused, the old file is overwritten in place: no temporary, no
  // attributes step, no Replace and no folder flush.
  steps.newFilesRefused = true;
  steps.Put("list.htm", "old");
  EXPECT_EQ(SaveOf(steps, "list.htm"), (Calls{"Inspect(list.htm)", "OpenFolder()", "CheckReplaceable(list.htm)",
                                              "CheckNewFiles", "OpenInPlace(list.htm)", "Write(4)", "Flush", "Close"}));
  EXPECT_EQ(steps.files["list.htm"].content, "page");
}

TEST(PageFileStream, DevicesAndOpenDescriptorsAreWrittenAsTheyStandAndNeverFlushed) {
  struct Case {
    TargetKind kind;
    Calls calls;
  };
  // Neither kind of device gets folder steps, attributes or a Flush. An open descriptor is opened
  // by number, here 1.
  for (const Case& c : {Case{TargetKind::Special, {"Inspect(nul)", "OpenAsItStands(nul)", "Write(4)", "Close"}},
                        Case{TargetKind::OpenDescriptor, {"Inspect(nul)", "OpenDescriptor(1)", "Write(4)", "Close"}}}) {
    MemoryFileSteps steps;
    steps.PutDevice("nul", c.kind);
    EXPECT_EQ(SaveOf(steps, "nul"), c.calls);
  }
}

// A stream dropped without finishing is closed and its named temporary removed, leaving the old
// page's content untouched.
TEST(PageFileStream, DroppedUnfinishedItTakesItsNamedTemporaryAway) {
  MemoryFileSteps steps;
  steps.unnamedFiles = false;
  steps.Put("list.htm", "old");
  {
    PageFileStore store(steps);
    const auto stream = store.Begin(PathFromAscii("list.htm"));
    // "half" is four bytes, hence "Write(4)" among the expected steps.
    stream->Write("half");
  }
  EXPECT_EQ(steps.Calls(), (Calls{"Inspect(list.htm)", "OpenFolder()", "CheckReplaceable(list.htm)", "CheckNewFiles",
                                  "RemoveLeftTemporaries()", "CreateUnnamed()", "CreateNew(.tmp)", "Write(4)", "Close",
                                  "Remove(.tmp)"}));
  EXPECT_EQ(steps.files.size(), 1u);
  EXPECT_EQ(steps.files["list.htm"].content, "old");
}

TEST(PageFileStream, AClosedStandardOutputIsSaidToBeClosed) {
  struct ClosedSteps : MemoryFileSteps {
    // Refusing the descriptor with bad_file_descriptor must surface as EFCreateError with the
    // closed-output message, not as the raw system error.
    std::error_code OpenDescriptor(int, std::unique_ptr<File>&) override {
      return std::make_error_code(std::errc::bad_file_descriptor);
    }
  } steps;
  steps.PutDevice("/dev/stdout", TargetKind::OpenDescriptor);
  PageFileStore store(steps);
  try {
    store.WriteWholeFile(PathFromAscii("/dev/stdout"), "page");
    FAIL() << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "standard output is closed");
  }
}

}  // namespace
}  // namespace marbelo
