#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "page_lines.h"
#include "page_writer.h"
#include "stdio_file_steps.h"

namespace marbelo {

// One new content of a page file, written as it comes. Until Finish has
// succeeded the file at the path is as it was; a stream dropped unfinished
// (a failed write, an error of the page's own) leaves nothing behind.
// Write throws FileWriteFailure.
class PageFileStream : public ByteSink {
 public:
  // Puts the whole content on the disk, then makes it the file at the path.
  // Throws FileWriteFailure, or FileCreateFailure when the file cannot be
  // replaced.
  virtual void Finish() = 0;
};

// The system's side of writing a page file, so that the page logic stays
// portable and each platform can use its own file services and messages.
class PageFileStore {
 public:
  virtual ~PageFileStore() = default;
  // Starts a new content for the file at `path`. Throws FileCreateFailure.
  virtual std::unique_ptr<PageFileStream> Begin(const std::filesystem::path& path) = 0;
  // Makes `bytes` the whole content of the file at `path`.
  // Throws FileCreateFailure or FileWriteFailure.
  void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
};

// The file could not be created; what() is the system's description (UTF-8).
class FileCreateFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fewer bytes reached the file than were written to it.
class FileWriteFailure : public std::runtime_error {
 public:
  FileWriteFailure() : std::runtime_error("short write") {}
};

// The standard C library's files: works everywhere, with its own messages.
// The page goes to a temporary file beside the target first, which replaces
// the target only once the whole page is on the disk, so a failed save never
// destroys the page that was there before.
class StdioPageFileStore : public PageFileStore {
 public:
  explicit StdioPageFileStore(StdioFileSteps& steps = StdioFileSteps::System()) : steps_(steps) {}
  std::unique_ptr<PageFileStream> Begin(const std::filesystem::path& path) override;

 private:
  StdioFileSteps& steps_;
};

// Writes every line of `lines`, each followed by CR LF, in one piece.
// Throws EFCreateError ("Cannot create file "PATH". DESCRIPTION") or EWriteError.
void SavePageLines(const PageLines& lines, const std::filesystem::path& path, PageFileStore& store);

// Streams a page file: `write` hands the bytes to the sink as it makes them,
// and the file at `path` is replaced only once they are all on the disk.
// Throws EFCreateError or EWriteError, or what `write` throws; whatever
// ends the stream early leaves the file as it was and no temporary file.
void StreamPageFile(const std::filesystem::path& path, PageFileStore& store,
                    const std::function<void(ByteSink&)>& write);

// "Cannot create file "PATH". " and the description without its closing stop.
std::string CreateErrorMessage(const std::filesystem::path& path, std::string_view systemDescription);

// A system's description without its trailing blanks, line breaks and full
// stops, so that more can follow it.
std::string_view WithoutClosingStop(std::string_view systemDescription) noexcept;

// A name for the temporary file beside `target`; each attempt gives another.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target, unsigned attempt);

// The path as UTF-8, for messages.
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace marbelo
