#pragma once
#include <string_view>

namespace marbelo::cli {

// The words that more than one part of the program says.

// Before every message on standard error: "marbelo-page: MESSAGE".
inline constexpr std::string_view kProgramName = "marbelo-page";

// Why a page was written in place and may now be incomplete.
inline constexpr std::string_view kWrittenInPlace =
    "its folder lets no new file take its place, so the page was written in place";

}  // namespace marbelo::cli
