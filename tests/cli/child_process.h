#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

namespace marbelo::test {

struct ChildOutcome {
  int ExitCode = -1;  // -1: it did not end normally, or did not start
  std::string Out, Err;
  // Natively, the peak resident memory the system counted for the child,
  // which starts out as this process's own peak (ParentPeakKiB); -1 on Windows.
  long PeakKiB = -1;
};

// Runs the program with these arguments (UTF-8; UTF-16 on Windows) and
// collects its standard output and error through files in `folder`.
ChildOutcome RunChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder);

// Gets each piece of the output as it is read; true when that is enough.
using OutputReader = std::function<bool(std::string_view piece)>;

// Runs the program with its standard output into a pipe that `reader` reads
// until it has enough (or the output ends); then the pipe is closed, as
// `head` closes it. Out stays empty; the child's error goes through a file
// in `folder`.
ChildOutcome RunChildReading(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder, const OutputReader& reader);

// This process's own peak resident memory, natively; -1 on Windows.
long ParentPeakKiB();

}  // namespace marbelo::test
