#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "page_lines.h"
#include "stdio_file_steps.h"

namespace marbelo {

// The system's side of writing a page file, so that the page logic stays
// portable and each platform can use its own file services and messages.
class PageFileStore {
 public:
  virtual ~PageFileStore() = default;
  // Makes `bytes` the whole content of the file at `path`.
  // Throws FileCreateFailure or FileWriteFailure.
  virtual void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) = 0;
};

// The file could not be created; what() is the system's description (UTF-8).
class FileCreateFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fewer bytes were written than the page holds.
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
  void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) override;

 private:
  StdioFileSteps& steps_;
};

// Writes every line of `lines`, each followed by CR LF, in one piece.
// Throws EFCreateError ("Cannot create file "PATH". DESCRIPTION") or EWriteError.
void SavePageLines(const PageLines& lines, const std::filesystem::path& path, PageFileStore& store);

// "Cannot create file "PATH". " and the description without its trailing
// blanks, line breaks and full stops.
std::string CreateErrorMessage(const std::filesystem::path& path, std::string_view systemDescription);

// A name for the temporary file beside `target`; each attempt gives another.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target, unsigned attempt);

// The path as UTF-8, for messages.
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace marbelo
