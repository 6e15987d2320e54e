#pragma once
#include "core/page_file/file_steps.h"

namespace marbelo::cli {

// File steps that remember the named temporary file of the page being
// written, so that a run ended by a signal takes it away: on every signal
// whose default ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, the realtime ones, and a
// crash's own) the temporary file is removed, the old page stays as it was,
// and the run ends as the signal asks (a shell shows 128 + its number). SIGPIPE and SIGXFSZ
// are ignored instead: they come with a write that fails, which the run
// reports and cleans up after as any failed write. On Windows Ctrl+C,
// Ctrl+Break and the console closing do the same (exit status 130 for the
// first two, 129 for the last).
//
// An unnamed temporary file needs none of this: the system takes it away
// with the process, whatever ends it; nor one the system deletes when the
// process lets go of it (Windows).
//
// A page written in place (its folder takes no new file) cannot be kept
// whole by any of this: a signal that ends the run then says on standard
// error that the page is incomplete before the run ends.
//
// One for the process: it takes over those signals while it lives. A
// signal the process was started to ignore stays ignored.
class InterruptCleanup final : public FileSteps {
 public:
  explicit InterruptCleanup(FileSteps& steps);
  ~InterruptCleanup() override;
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;

  // The page being saved, for the message of a run ended while it is written in place.
  std::error_code Inspect(const NativePath& path, Target& target) override;
  // A link to nothing, whose file is made and written in place, is remembered as a page written in place.
  std::error_code OpenAsItStands(const NativePath& path, std::unique_ptr<File>& file) override;
  std::error_code OpenDescriptor(int descriptor, std::unique_ptr<File>& file) override;
  std::error_code OpenFolder(const NativePath& path, std::unique_ptr<Folder>& folder) override;
  std::error_code CheckNewFiles(Folder& folder) override;
  void RemoveLeftTemporaries(Folder& folder) override;
  std::error_code CheckReplaceable(Folder& folder, const NativePath& name) override;
  std::error_code CreateUnnamed(Folder& folder, std::unique_ptr<File>& file) override;
  // The new file is remembered from the moment it has a name.
  std::error_code CreateNew(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override;
  // Remembered until it is closed: a signal meanwhile says the page is incomplete.
  std::error_code OpenInPlace(Folder& folder, const NativePath& name, std::unique_ptr<File>& file) override;
  std::error_code Write(File& file, std::string_view bytes) override;
  std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                 std::vector<std::string>& notKept) override;
  std::error_code Flush(File& file) override;
  std::error_code Link(Folder& folder, File& file, const NativePath& name) override;
  std::error_code Keep(File& file) override;
  std::error_code Close(File& file) override;
  // Once renamed or removed, it is no longer anything to take away.
  std::error_code Replace(Folder& folder, const NativePath& from, const NativePath& to) override;
  std::error_code FlushFolder(Folder& folder) override;
  std::error_code Remove(Folder& folder, const NativePath& name) override;

 private:
  FileSteps& steps_;
  NativePath page_;  // as given to Inspect
  Target target_;
};

}  // namespace marbelo::cli
