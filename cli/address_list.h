#pragma once
#include <string>
#include <string_view>

#include "core/progress_display.h"
#include "core/text.h"

namespace marbelo::cli {

// The addresses the page's links point at (folder + number text +
// extension), one a line, each followed by lineEnd. The texts are read and
// the display driven in the page build's own order, so that the list fails
// where the page would, with the same error. Throws EConvertError,
// ERangeError (from the display) or EOutOfMemory.
std::string BuildAddressList(TextView folder, TextView first, TextView last, TextView zeros, TextView extension,
                             std::string_view lineEnd, ProgressDisplay& progress);

}  // namespace marbelo::cli
