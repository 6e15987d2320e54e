#include "core/page_file/page_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/errors.h"

namespace marbelo {
namespace {

// A name that another program took between two attempts is tried again.
constexpr unsigned kTemporaryAttempts = 8;

bool IsOnADisk(TargetKind kind) { return kind != TargetKind::Special && kind != TargetKind::OpenDescriptor; }

}  // namespace

PageFileStream::PageFileStream(const NativePath& path, FileSteps& steps) : steps_(steps), path_(path) {
  if (NamesAFolder(path)) FailCreate(std::make_error_code(std::errc::is_a_directory));
  if (const std::error_code error = steps_.Inspect(path, target_)) FailCreate(error);
  switch (target_.Kind) {
    case TargetKind::Folder: FailCreate(std::make_error_code(std::errc::is_a_directory));
    case TargetKind::OpenDescriptor:
      if (const std::error_code error = steps_.OpenDescriptor(target_.Descriptor, file_)) {
        if (error != std::errc::bad_file_descriptor) FailCreate(error);
        throw EFCreateError(target_.Descriptor == 1
                                ? std::string("standard output is closed")
                                : "descriptor " + std::to_string(target_.Descriptor) + " is closed");
      }
      return;
    case TargetKind::Special:
      if (const std::error_code error = steps_.OpenAsItStands(target_.Path, file_)) FailCreate(error);
      return;
    case TargetKind::Unresolved:
      // The system makes the file the link names, as a shell's `>` would:
      // there is no folder of its own to make a temporary file in.
      if (const std::error_code error = steps_.OpenAsItStands(target_.Path, file_)) FailCreate(error);
      left_ = EWriteError::Left::IncompleteNewFile;
      return;
    case TargetKind::RegularFile:
    case TargetKind::Missing: break;
  }

  name_ = NativePath(NameOf(target_.Path));
  if (const std::error_code error = steps_.OpenFolder(NativePath(FolderOf(target_.Path)), folder_)) FailCreate(error);
  // Known now, so refused before a byte is written.
  if (target_.Kind == TargetKind::RegularFile) {
    if (const std::error_code error = steps_.CheckReplaceable(*folder_, name_)) FailCreate(error);
  }
  // Only where the folder itself says that no temporary file could be made
  // there, or take the page's place, is the page written in place: the
  // refusal of one create may mean a full disk, which must not cost the
  // old page.
  if (steps_.CheckNewFiles(*folder_)) {
    OpenInPlace();
    return;
  }
  CreateTemporary();
}

void PageFileStream::OpenInPlace() {
  if (const std::error_code error = steps_.OpenInPlace(*folder_, name_, file_)) FailCreate(error);
  left_ = EWriteError::Left::IncompletePage;
}

void PageFileStream::CreateTemporary() {
  steps_.RemoveLeftTemporaries(*folder_);
  std::error_code refused = steps_.CreateUnnamed(*folder_, file_);
  if (!refused) {
    unnamed_ = true;
    return;
  }
  if (refused == std::errc::operation_not_supported) refused = CreateNamedTemporary();
  if (refused) FailCreate(refused);
}

std::error_code PageFileStream::CreateNamedTemporary() {
  std::error_code refused;
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    NativePath name = TemporaryName(attempt);
    refused = steps_.CreateNew(*folder_, name, file_);
    if (!refused) {
      temporary_ = std::move(name);
      return {};
    }
    if (refused != std::errc::file_exists) break;
  }
  return refused;
}

// The whole unnamed file gets a name of its own in the folder, so that one
// rename can put it in the page's place.
void PageFileStream::NameTemporary() {
  std::error_code refused;
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    NativePath name = TemporaryName(attempt);
    refused = steps_.Link(*folder_, *file_, name);
    if (!refused) {
      temporary_ = std::move(name);
      unnamed_ = false;
      return;
    }
    if (refused != std::errc::file_exists) break;
  }
  FailCreate(refused);
}

PageFileStream::~PageFileStream() {
  // Dropped unfinished: the stream failed, or the page's own build did. An
  // unnamed temporary file goes with its close.
  if (file_) steps_.Close(*file_);
  file_.reset();
  if (!temporary_.empty()) steps_.Remove(*folder_, temporary_);
}

void PageFileStream::Write(std::string_view bytes) {
  if (!file_) FailWrite(std::make_error_code(std::errc::bad_file_descriptor));
  if (const std::error_code error = steps_.Write(*file_, bytes)) FailWrite(error);
}

void PageFileStream::Finish() {
  if (!file_) FailWrite(std::make_error_code(std::errc::bad_file_descriptor));
  const bool replacing = unnamed_ || !temporary_.empty();
  // Before the flush, so that the disk has them with the content.
  if (replacing) {
    if (const std::error_code error = steps_.KeepAttributes(*folder_, name_, *file_, notKept_)) FailCreate(error);
  }
  // A device or a pipe has no disk to flush to.
  if (IsOnADisk(target_.Kind)) {
    if (const std::error_code error = steps_.Flush(*file_)) FailWrite(error);
  }
  if (unnamed_) NameTemporary();
  if (replacing) {
    if (const std::error_code error = steps_.Keep(*file_)) FailCreate(error);
  }
  // Closing may be where a full disk says so.
  const std::error_code closed = steps_.Close(*file_);
  file_.reset();
  if (closed) FailWrite(closed);
  if (!replacing) return;

  if (const std::error_code error = steps_.Replace(*folder_, temporary_, name_)) FailReplace(error);
  temporary_.clear();
  // The new page stands; without this a crash could still bring the old one back.
  if (const std::error_code error = steps_.FlushFolder(*folder_)) {
    throw EWriteError(error, EWriteError::Left::UnflushedNewPage, PathToUtf8(path_));
  }
}

void PageFileStream::FailWrite(std::error_code cause) {
  if (left_ == EWriteError::Left::EarlierPage) throw EWriteError(cause);
  throw EWriteError(cause, left_, PathToUtf8(path_));
}

// The temporary file is taken away at once; where the folder refuses that
// too (turned read-only meanwhile), the failure says what is left.
void PageFileStream::FailReplace(std::error_code cause) {
  EFCreateError failure(CreateErrorMessage(path_, cause.message()));
  if (steps_.Remove(*folder_, temporary_)) {
    failure.SetLeftTemporary(PathToUtf8(NativePath(FolderOf(target_.Path)) + temporary_));
  }
  temporary_.clear();
  throw failure;
}

void PageFileStream::FailCreate(std::error_code cause) {
  throw EFCreateError(CreateErrorMessage(path_, cause.message()));
}

TargetKind PageFileStore::KindOf(const NativePath& path) {
  if (NamesAFolder(path)) return TargetKind::Folder;
  Target target;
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

std::vector<std::string> StreamPageFile(const NativePath& path, PageFileStore& store,
                                        const std::function<void(ByteSink&)>& write) {
  const std::unique_ptr<PageFileStream> stream = store.Begin(path);
  write(*stream);
  stream->Finish();
  return stream->NotKept();
}

NativePath TemporaryName(unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const auto unique = static_cast<unsigned>((stamp ^ (stamp >> 32)) * 2654435761u + ++counter * 40503u + attempt);
  char name[32];
  std::snprintf(name, sizeof name, ".marbelo-%08x.tmp", unique);
  return PathFromAscii(name);
}

bool IsTemporaryName(NativePathView name) noexcept {
  constexpr std::string_view kStart = ".marbelo-", kEnd = ".tmp";
  constexpr std::size_t kDigits = 8;
  if (name.size() != kStart.size() + kDigits + kEnd.size()) return false;
  const auto matches = [&](std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (name[at + i] != static_cast<PathChar>(text[i])) return false;
    }
    return true;
  };
  for (std::size_t i = kStart.size(); i < kStart.size() + kDigits; ++i) {
    const PathChar c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return matches(0, kStart) && matches(kStart.size() + kDigits, kEnd);
}

std::string_view WithoutClosingStop(std::string_view systemDescription) noexcept {
  const std::size_t last = systemDescription.find_last_not_of(" \t\r\n.");
  return systemDescription.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string CreateErrorMessage(const NativePath& path, std::string_view systemDescription) {
  return "Cannot create file \"" + PathToUtf8(path) + "\". " + std::string(WithoutClosingStop(systemDescription));
}

}  // namespace marbelo
