#include "win_page_file_store.h"

#include <windows.h>

#include <algorithm>

#include "handles.h"
#include "win_error.h"

namespace marbelo::win {

void Win32PageFileStore::WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileCreateFailure(SystemErrorText(::GetLastError()));
  // One write where the system allows it; WriteFile takes at most 4 GB a call.
  constexpr std::size_t kMaxChunk = 1u << 30;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min(kMaxChunk, bytes.size() - done));
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data() + done, chunk, &written, nullptr) || written != chunk) {
      throw FileWriteFailure();
    }
    done += written;
  }
  if (!file.close()) throw FileWriteFailure();
}

}  // namespace marbelo::win
