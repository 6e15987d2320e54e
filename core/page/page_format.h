#pragma once
#include <cstddef>

#include "core/text.h"

namespace marbelo {

// The fixed texts of the page: its first two and last two lines, and the
// frame of a link line around its address and its text.
inline constexpr TextView kTitleLine = "<html><title>:: Dazo MARBELO ::</title>";
inline constexpr TextView kBodyLine = "<body><p>";
inline constexpr TextView kCloseParagraphLine = "</p></html>";
inline constexpr TextView kCloseBodyLine = "</body>";
inline constexpr TextView kLinkOpen = "<a href=\"";
inline constexpr TextView kLinkMiddle = "\">";
inline constexpr TextView kLinkClose = "</a><br>";
// Every line of a page ends so, the last one too; a list's lines end in LF
// unless asked for CR LF.
inline constexpr TextView kPageLineEnd = "\r\n";
inline constexpr TextView kListLineEnd = "\n";

}  // namespace marbelo
