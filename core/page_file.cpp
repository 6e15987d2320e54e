/*
 * Writes a page file through FileSteps so that a failed save leaves the earlier file in place. The
 * PageFileStream constructor inspects the target: folders are refused, special and unresolved
 * targets are opened in place, and other targets get a new temporary file beside them. If no
 * temporary file can be made over a regular file, the constructor falls back to writing in place.
 * Write forwards bytes to the open file. Finish flushes and closes the file, then renames the
 * temporary file over the target. The destructor removes a temporary file left behind, and the
 * store functions wrap this sequence.
 */
#include "page_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "errors.h"

namespace marbelo {
namespace {

// A name that another program took between two attempts is tried again.
constexpr unsigned kTemporaryAttempts = 8;

// A failure to make a file in a folder that says no new file can stand
// there at all, so the page itself is all that can be written.
bool TakesNoNewFile(const std::error_code& refusal) {
  // Quota exhaustion is tested below as a raw code, because EDQUOT has no std::errc name.
  if (refusal == std::errc::permission_denied || refusal == std::errc::operation_not_permitted ||
      refusal == std::errc::read_only_file_system || refusal == std::errc::no_space_on_device ||
      refusal == std::errc::too_many_links) {
    return true;
  }
#ifdef EDQUOT
  return refusal == std::error_code(EDQUOT, std::generic_category());
#else
  return false;
#endif
}

}  // namespace

PageFileStream::PageFileStream(const NativePath& path, FileSteps& steps) : steps_(steps), path_(path) {
  if (NamesAFolder(path)) FailCreate(std::make_error_code(std::errc::is_a_directory));
  if (const std::error_code error = steps_.Inspect(path, target_)) FailCreate(error);
  switch (target_.Kind) {
    case TargetKind::Folder:
      // FailCreate always throws, so this case never falls through into the next.
      FailCreate(std::make_error_code(std::errc::is_a_directory));
    case TargetKind::Special:
    case TargetKind::Unresolved:
      if (const std::error_code error = steps_.OpenInPlace(target_.Path, file_)) FailCreate(error);
      return;
    case TargetKind::RegularFile:
      // Known now, so refused before a byte is written.
      if (const std::error_code error = steps_.CheckReplaceable(target_.Path)) FailCreate(error);
      break;
    case TargetKind::Missing:
      break;
  }

  std::error_code refused;
  // Only file_exists earns another try, with a fresh name each time; any other refusal ends the
  // loop, and its code is judged below.
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    NativePath temporary = TemporaryPathBeside(target_.Path, attempt);
    refused = steps_.CreateNew(temporary, file_);
    if (!refused) {
      temporary_ = std::move(temporary);
      return;
    }
    if (refused != std::errc::file_exists) break;
  }
  // A missing target has no page to write over, so it fails here with the last refusal; a regular
  // file is opened in place instead, and from then on write failures carry its path.
  if (target_.Kind == TargetKind::RegularFile && TakesNoNewFile(refused)) {
    if (const std::error_code error = steps_.OpenInPlace(target_.Path, file_)) FailCreate(error);
    inPlaceOverPage_ = true;
    return;
  }
  FailCreate(refused);
}

PageFileStream::~PageFileStream() {
  // Dropped unfinished: the stream failed, or the page's own build did.
  if (file_) steps_.Close(*file_);
  file_.reset();
  if (!temporary_.empty()) steps_.Remove(temporary_);
}

void PageFileStream::Write(std::string_view bytes) {
  if (!file_) FailWrite(std::make_error_code(std::errc::bad_file_descriptor));
  if (const std::error_code error = steps_.Write(*file_, bytes)) FailWrite(error);
}

void PageFileStream::Finish() {
  if (!file_) FailWrite(std::make_error_code(std::errc::bad_file_descriptor));
  // A device or a pipe has no disk to flush to.
  if (target_.Kind != TargetKind::Special) {
    if (const std::error_code error = steps_.Flush(*file_)) FailWrite(error);
  }
  // Closing may be where a full disk says so.
  const std::error_code closed = steps_.Close(*file_);
  file_.reset();
  // Checked only after file_ is reset, so a failed close still leaves the destructor nothing to
  // close twice.
  if (closed) FailWrite(closed);
  // A target written in place is complete once it is closed; only a temporary file still has to
  // take its place.
  if (temporary_.empty()) return;

  if (target_.Kind == TargetKind::RegularFile) {
    if (const std::error_code error = steps_.KeepAttributes(target_.Path, temporary_)) FailCreate(error);
  }
  if (const std::error_code error = steps_.Replace(temporary_, target_.Path)) FailCreate(error);
  // Cleared after the rename, so the destructor does not remove the name that now holds the new
  // page.
  temporary_.clear();
}

void PageFileStream::FailWrite(std::error_code cause) {
  // The path goes into the error only when the page itself was being overwritten in place.
  throw EWriteError(cause, inPlaceOverPage_ ? PathToUtf8(path_) : std::string());
}

void PageFileStream::FailCreate(std::error_code cause) {
  throw EFCreateError(CreateErrorMessage(path_, cause.message()));
}

TargetKind PageFileStore::KindOf(const NativePath& path) {
  if (NamesAFolder(path)) return TargetKind::Folder;
  Target target;
  // A target that cannot be inspected is reported as Missing rather than as an error.
  return steps_.Inspect(path, target) ? TargetKind::Missing : target.Kind;
}

std::unique_ptr<PageFileStream> PageFileStore::Begin(const NativePath& path) {
  return std::make_unique<PageFileStream>(path, steps_);
}

void PageFileStore::WriteWholeFile(const NativePath& path, std::string_view bytes) {
  PageFileStream stream(path, steps_);
  stream.Write(bytes);
  stream.Finish();
}

void SavePageLines(const PageLines& lines, const NativePath& path, PageFileStore& store) {
  store.WriteWholeFile(path, lines.Text());
}

void StreamPageFile(const NativePath& path, PageFileStore& store, const std::function<void(ByteSink&)>& write) {
  const std::unique_ptr<PageFileStream> stream = store.Begin(path);
  write(*stream);
  stream->Finish();
}

NativePath TemporaryPathBeside(const NativePath& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The clock's 64 bits are folded into 32 and mixed with the call counter and the attempt, so two
  // calls in one clock tick, or two attempts, give different names.
  const auto unique = static_cast<unsigned>((stamp ^ (stamp >> 32)) * 2654435761u + ++counter * 40503u + attempt);
  char name[32];
  // The result is printed as eight hex digits, which fits the 32-byte buffer with room to spare.
  std::snprintf(name, sizeof name, ".marbelo-%08x.tmp", unique);
  return NativePath(FolderOf(target)) + PathFromAscii(name);
}

std::string_view WithoutClosingStop(std::string_view systemDescription) noexcept {
  // For example, "No space left on device.\r\n" becomes "No space left on device"; a text made
  // only of blanks and stops becomes empty.
  const std::size_t last = systemDescription.find_last_not_of(" \t\r\n.");
  return systemDescription.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string CreateErrorMessage(const NativePath& path, std::string_view systemDescription) {
  // For example, the path "a.htm" with "Permission denied." gives: Cannot create file "a.htm".
  // Permission denied
  return "Cannot create file \"" + PathToUtf8(path) + "\". " + std::string(WithoutClosingStop(systemDescription));
}

}  // namespace marbelo
