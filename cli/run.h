#pragma once
#include <vector>

#include "core/address/host_ascii.h"
#include "core/page_file/page_file.h"
#include "core/series_end/series_end.h"
#include "find_last.h"
#include "native_text.h"
#include "streams.h"

namespace marbelo::cli {

// kOutputClosed: standard output's reader went away (`| head`), as a shell
// shows a program that a closed pipe's signal ended.
enum ExitCode : int { kDone = 0, kFailure = 1, kWrongUsage = 2, kOutputClosed = 141 };

// One run of marbelo-page on the arguments after the program's name: the
// page or the list to a file through `store`, or to standard output; a
// copied address's host in ASCII through `hosts`; with --find-last the
// series' server asked through a client `probes` makes, its Retry-After
// waited through `waiter`.
// The lines are written as they are made, in constant memory. Every failure
// is reported on standard error as "marbelo-page: MESSAGE"; a closed
// standard output is not.
int RunMarbeloPage(const std::vector<NativeString>& arguments, Streams& streams, PageFileStore& store,
                   const HostAscii& hosts, const ProbeMaker& probes, Waiter& waiter);

}  // namespace marbelo::cli
