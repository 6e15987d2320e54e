#pragma once
#include <vector>

#include "core/page_file.h"
#include "native_text.h"
#include "streams.h"

namespace marbelo::cli {

enum ExitCode : int { kDone = 0, kFailure = 1, kWrongUsage = 2 };

// One run of marbelo-page on the arguments after the program's name: the
// page or the list to a file through `store`, or to standard output.
// Every failure is reported on standard error as "marbelo-page: MESSAGE".
int RunMarbeloPage(const std::vector<NativeString>& arguments, Streams& streams, PageFileStore& store);

}  // namespace marbelo::cli
