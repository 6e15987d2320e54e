#pragma once
// The one table of failing steps that every platform's page file steps are
// run through: each row says which step fails and why, in words every
// system has, and what the save must leave; each platform gives its own
// code for each why.
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/failing_steps.h"

namespace marbelo::test {

// Why a step fails, as any system can say it.
enum class Why {
  NotFound,
  AccessDenied,
  NotPermitted,
  ReadOnly,
  Busy,
  DiskFull,
  QuotaExceeded,
  NameTaken,
  IoError,
  LinkLoop,
  NotSupported
};

struct RowFailure {
  Step step;
  Why why;
  int succeedFirst = 0;
};

struct StepRow {
  const char* name;
  std::vector<RowFailure> failures;
  bool earlierPage;
  Outcome outcome;
};

inline const std::vector<StepRow>& SharedStepRows() {
  using enum Step;
  using enum Why;
  static const std::vector<StepRow> rows = {
      // Refused before a byte is written.
      {"LinkLoop", {{Inspect, LinkLoop}}, true, Outcome::CreateError},
      {"FolderMissing", {{OpenFolder, NotFound}}, false, Outcome::CreateError},
      {"FolderHeldByAnother", {{OpenFolder, Busy}}, true, Outcome::CreateError},
      {"PageCannotBeWritten", {{CheckReplaceable, AccessDenied}}, true, Outcome::CreateError},
      {"PageOnAReadOnlyMedium", {{CheckReplaceable, ReadOnly}}, true, Outcome::CreateError},
      {"PageBusy", {{CheckReplaceable, Busy}}, true, Outcome::CreateError},
      // A refused temporary file refuses the save, whatever the code: a full disk may answer so (FAT says
      // "not permitted"), and writing over the old page would lose it.
      {"NoNewFileInTheFolder", {{CreateUnnamed, AccessDenied}}, false, Outcome::CreateError},
      {"TemporaryRefusedKeepsTheOldPage", {{CreateUnnamed, AccessDenied}}, true, Outcome::CreateError},
      {"NamedTemporaryNotPermittedKeepsTheOldPage",
       {{CreateUnnamed, NotSupported}, {CreateTemporary, NotPermitted}},
       true,
       Outcome::CreateError},
      {"NamedTemporaryOnAReadOnlyMedium",
       {{CreateUnnamed, NotSupported}, {CreateTemporary, ReadOnly}},
       true,
       Outcome::CreateError},
      // A full disk (no block, no inode, no quota left) is never a reason to write over the old page.
      {"DiskFullRefusesTheSave", {{CreateUnnamed, DiskFull}}, true, Outcome::CreateError},
      {"QuotaExceededRefusesTheSave", {{CreateUnnamed, QuotaExceeded}}, true, Outcome::CreateError},
      {"NamedTemporaryOnAFullDisk",
       {{CreateUnnamed, NotSupported}, {CreateTemporary, DiskFull}},
       true,
       Outcome::CreateError},
      {"EveryTemporaryNameTaken",
       {{CreateUnnamed, NotSupported}, {CreateTemporary, NameTaken}},
       true,
       Outcome::CreateError},
      // The folder itself says it takes no new file, or lets none take another's place: the page itself is
      // written, and a failure then says it is incomplete.
      {"ReadOnlyFolderPageWrittenInPlace", {{CheckNewFiles, AccessDenied}}, true, Outcome::Saved},
      {"ReadOnlyMediumPageWrittenInPlace", {{CheckNewFiles, ReadOnly}}, true, Outcome::Saved},
      {"AppendOnlyFolderPageWrittenInPlace", {{CheckNewFiles, NotPermitted}}, true, Outcome::Saved},
      {"AppendOnlyFolderNewPageWrittenInPlace", {{CheckNewFiles, NotPermitted}}, false, Outcome::Saved},
      {"AppendOnlyFolderDiskFull", {{CheckNewFiles, NotPermitted}, {Write, DiskFull}}, true, Outcome::IncompletePage},
      {"InPlaceRefused", {{CheckNewFiles, AccessDenied}, {OpenInPlace, AccessDenied}}, true, Outcome::CreateError},
      {"InPlaceDiskFull", {{CheckNewFiles, AccessDenied}, {Write, DiskFull}}, true, Outcome::IncompletePage},
      // A step of the temporary file fails: the old page stays whole.
      {"DiskFullWhileWriting", {{Write, DiskFull}}, true, Outcome::WriteError},
      {"QuotaExceededWhileWriting", {{Write, QuotaExceeded}}, true, Outcome::WriteError},
      {"InputOutputErrorWhileWriting", {{Write, IoError}}, true, Outcome::WriteError},
      {"NewPageDiskFullWhileWriting", {{Write, DiskFull}}, false, Outcome::WriteError},
      {"AttributesNotKept", {{KeepAttributes, NotPermitted}}, true, Outcome::CreateError},
      {"NewPageAttributesNotSet", {{KeepAttributes, AccessDenied}}, false, Outcome::CreateError},
      {"FlushFails", {{Flush, IoError}}, true, Outcome::WriteError},
      {"KeepRefused", {{Keep, AccessDenied}}, true, Outcome::CreateError},
      {"CloseFails", {{Close, DiskFull}}, true, Outcome::WriteError},
      {"RenameRefused", {{Replace, AccessDenied}}, true, Outcome::CreateError},
      {"RenameBusy", {{Replace, Busy}}, true, Outcome::CreateError},
      {"RenameOnAFullDisk", {{Replace, DiskFull}}, true, Outcome::CreateError},
      {"NewPageRenameRefused", {{Replace, AccessDenied}}, false, Outcome::CreateError},
      // After the rename: the new page stands, and the failure says it may not survive a crash.
      {"FolderFlushFails", {{FlushFolder, IoError}}, true, Outcome::UnflushedNewPage},
      // The same with a named temporary file, where the system has no unnamed ones.
      {"NamedTemporaryDiskFullWhileWriting",
       {{CreateUnnamed, NotSupported}, {Write, DiskFull}},
       true,
       Outcome::WriteError},
      {"NamedTemporaryFlushFails", {{CreateUnnamed, NotSupported}, {Flush, IoError}}, true, Outcome::WriteError},
      {"NamedTemporaryCloseFails", {{CreateUnnamed, NotSupported}, {Close, DiskFull}}, true, Outcome::WriteError},
      {"NamedTemporaryAttributesNotKept",
       {{CreateUnnamed, NotSupported}, {KeepAttributes, NotPermitted}},
       true,
       Outcome::CreateError},
      {"NamedTemporaryRenameRefused",
       {{CreateUnnamed, NotSupported}, {Replace, AccessDenied}},
       true,
       Outcome::CreateError},
      {"NamedTemporaryKeepRefused", {{CreateUnnamed, NotSupported}, {Keep, AccessDenied}}, true, Outcome::CreateError},
      {"NamedTemporarySaved", {{CreateUnnamed, NotSupported}}, true, Outcome::Saved},
  };
  return rows;
}

// The rows with the platform's codes: `code` gives the error code for each why.
template <typename CodeOf>
std::vector<StepCase> StepCasesOf(const std::vector<StepRow>& rows, CodeOf code) {
  std::vector<StepCase> cases;
  for (const StepRow& row : rows) {
    StepCase c{row.name, {}, row.earlierPage, row.outcome};
    for (const RowFailure& failure : row.failures)
      c.failures.push_back({failure.step, code(failure.why), failure.succeedFirst});
    cases.push_back(c);
  }
  return cases;
}

}  // namespace marbelo::test
