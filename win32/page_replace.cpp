#include "page_replace.h"

#include <windows.h>

#include <string>

#include "core/page_file.h"
#include "error_text.h"

namespace marbelo::win {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void ReplaceWithTemporary(const fs::path& target, const fs::path& temporary, Win32FileSteps& steps) {
  // The replaced page waits under this name until the new one stands in its
  // place: without one, the system may leave it under a name of its own choosing.
  fs::path backup = temporary;
  backup.replace_extension(L".bak");
  if (steps.Replace(target, temporary, backup)) {
    steps.Delete(backup);
    return;
  }
  // Error 1177 leaves the earlier page under the backup name and nothing at
  // the target; 1175, 1176 and every other code leave both files under their
  // own names. What is on the disk decides, so a system that answers
  // otherwise is still met.
  const bool earlierAtTarget = Exists(target);
  const bool earlierAtBackup = !earlierAtTarget && Exists(backup);
  if (steps.Move(temporary, target)) {
    if (earlierAtBackup) steps.Delete(backup);
    return;
  }
  const DWORD failure = ::GetLastError();
  if (earlierAtTarget) {
    steps.Delete(temporary);
    throw FileCreateFailure(SystemErrorText(failure));
  }
  if (earlierAtBackup && steps.Move(backup, target)) {
    steps.Delete(temporary);
    throw FileCreateFailure(SystemErrorText(failure));
  }
  // Nothing whole stands at the target: each page stays where it is, and the message says where.
  std::string message = std::string(WithoutClosingStop(SystemErrorText(failure))) + ". The new page is kept as \"" + PathToUtf8(temporary) + "\"";
  if (earlierAtBackup) message += ", the earlier one as \"" + PathToUtf8(backup) + "\"";
  throw FileCreateFailure(message);
}

}  // namespace marbelo::win
