#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/page_file/file_steps.h"
#include "core/page/page_lines.h"
#include "core/page/stream_lines.h"

namespace marbelo {

// One new content of a page file, written as it comes, by the one way a
// page is saved on every platform:
//
// - A plain file (or none yet) gets a temporary file in its folder, which
//   the save holds open throughout: a file with no name where the system
//   has them, else one with a short name of its own. It takes the page's
//   place in one rename only once it is whole, on the disk and given what
//   the old page kept beside its content; then the folder is flushed.
//   After any single failing step the path holds the old page or the new
//   one, whole, and no temporary file is left.
// - A full disk refuses the save. Only where the folder itself says it
//   takes no new file (a read-only file system, a folder the user may not
//   add to) or lets none take another's place (an append-only folder) is
//   the page itself written, as a plain create-and-write would; a failure
//   then leaves it incomplete and says so (EWriteError::Left::IncompletePage).
// - A device or a pipe is written in place, as it is, and never flushed to
//   a disk it does not have; a file the process holds open (standard
//   output named as /dev/stdout) is written through the descriptor it is
//   held by; a link is written through to the file it names, as the system
//   resolves it; a link to nothing has the file it names made and written
//   in place (EWriteError::Left::IncompleteNewFile on a failure).
// - A folder is refused before anything is written, and so is a file that
//   could not be replaced.
//
// The constructor throws EFCreateError, Write EWriteError, Finish either.
// A stream dropped unfinished leaves the path as it was.
class PageFileStream final : public ByteSink {
 public:
  PageFileStream(const NativePath& path, FileSteps& steps);
  ~PageFileStream() override;
  PageFileStream(const PageFileStream&) = delete;
  PageFileStream& operator=(const PageFileStream&) = delete;

  void Write(std::string_view bytes) override;
  // Puts the whole content on the disk, then makes it the file at the path.
  void Finish();
  // What the new page could not keep of the old one, one line each.
  const std::vector<std::string>& NotKept() const noexcept { return notKept_; }

 private:
  void OpenInPlace();
  void CreateTemporary();
  std::error_code CreateNamedTemporary();
  void NameTemporary();
  [[noreturn]] void FailWrite(std::error_code cause);
  [[noreturn]] void FailCreate(std::error_code cause);
  [[noreturn]] void FailReplace(std::error_code cause);

  FileSteps& steps_;
  NativePath path_;  // as given, for messages
  Target target_;    // where the page goes
  std::unique_ptr<FileSteps::Folder> folder_;
  NativePath name_;       // the page's name in folder_
  NativePath temporary_;  // the temporary file's name in folder_, once it has one
  bool unnamed_ = false;  // the temporary file has no name yet
  std::unique_ptr<FileSteps::File> file_;
  // What a failed write leaves: the earlier page, or, once the page is
  // written in place, an incomplete one.
  EWriteError::Left left_ = EWriteError::Left::EarlierPage;
  std::vector<std::string> notKept_;
};

// The system's side of writing a page file: one set of file steps.
class PageFileStore {
 public:
  explicit PageFileStore(FileSteps& steps) : steps_(steps) {}
  virtual ~PageFileStore() = default;

  // What stands at `path` (Missing when the system cannot tell).
  TargetKind KindOf(const NativePath& path);
  std::unique_ptr<PageFileStream> Begin(const NativePath& path);
  // Makes `bytes` the whole content of the file at `path`.
  void WriteWholeFile(const NativePath& path, std::string_view bytes);

 private:
  FileSteps& steps_;
};

// Writes every line of `lines`, each followed by CR LF, in one piece.
// Throws EFCreateError ("Cannot create file "PATH". DESCRIPTION") or EWriteError.
void SavePageLines(const PageLines& lines, const NativePath& path, PageFileStore& store);

// Streams a page file: `write` hands the bytes to the sink as it makes them.
// Throws EFCreateError or EWriteError, or what `write` throws; whatever
// ends the stream early leaves the file as it was and no temporary file.
// Gives what the new page could not keep of the old one (NotKept).
std::vector<std::string> StreamPageFile(const NativePath& path, PageFileStore& store,
                                        const std::function<void(ByteSink&)>& write);

// "Cannot create file "PATH". " and the description without its closing stop.
std::string CreateErrorMessage(const NativePath& path, std::string_view systemDescription);

// A system's description without its trailing blanks, line breaks and full
// stops, so that more can follow it.
std::string_view WithoutClosingStop(std::string_view systemDescription) noexcept;

// A name for a temporary file beside a page, as short whatever the page's
// name, that says which program made it; each attempt gives another.
NativePath TemporaryName(unsigned attempt);
// Whether `name` is one TemporaryName gives.
bool IsTemporaryName(NativePathView name) noexcept;

}  // namespace marbelo
