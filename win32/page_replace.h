#pragma once
#include <filesystem>

#include "file_steps.h"

namespace marbelo::win {

// Puts the whole new page in `temporary` at `target`, where the earlier page
// stands. After any single failing step the target holds the earlier page or
// the new one, whole, and nothing is left beside it; only where neither can
// be put back is a page left under another name, which the failure names.
// Throws FileCreateFailure.
void ReplaceWithTemporary(const std::filesystem::path& target, const std::filesystem::path& temporary,
                          Win32FileSteps& steps);

}  // namespace marbelo::win
