#pragma once
#include <cstdint>
#include <optional>

#include "core/page/page_lines.h"
#include "core/page/page_request.h"
#include "core/page/progress_display.h"
#include "core/text.h"

namespace marbelo {

// Fills `lines` with the window's page of the request: a title line,
// "<body><p>", one link line folder+number+extension for every number from
// first to last, and the two closing lines. The numbers are read by the
// window's rules, in the order last, zeros, first; only the zeros text's
// length counts (the pad width). Throws EConvertError, ERangeError (from
// the display) or EOutOfMemory; on a conversion or range failure `lines` is
// left empty.
void BuildLinkPage(PageLines& lines, const PageRequest& request, ProgressDisplay& progress);

// The exact size in bytes of the page BuildLinkPage writes for the request
// and its numbers, CR LF included; nothing when it does not fit in 64 bits.
std::optional<std::uint64_t> LinkPageByteCount(const PageRequest& request, const PageNumbers& numbers);

}  // namespace marbelo
