// Times marbelo-page as a user runs it (process start, build, streaming
// into a new file) writing ten million links, side by side in the same run
// with the floor process (floor_write: a buffer of the page's size filled
// and written with one call), both into the same folder, alternating which
// goes first. Prints the medians and marbelo-page's peak resident memory.
//
//   cli_bench PROGRAM [FOLDER]    FOLDER defaults to a fresh folder in /dev/shm
//                                 (a memory file system) where there is one

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_page.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 7;

struct Run {
  double seconds = 0;
  long peakKiB = 0;
  bool ok = false;
};

// The child's own peak: this process stays small, so the count the system
// starts the child with (its parent's peak) is below the child's own.
Run Time(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  Run run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.peakKiB = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

fs::path DefaultFolder() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path folder = base / ("marbelo-cli-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cli_bench PROGRAM [FOLDER]\n");
    return 2;
  }
  const bool ownFolder = argc < 3;
  const fs::path folder = ownFolder ? DefaultFolder() : fs::path(argv[2]);
  const std::string page = (folder / "marbelo-page-cli-bench.htm").string();
  const std::string floorFile = (folder / "marbelo-page-cli-bench-floor.bin").string();

  std::vector<double> pageTimes, floorTimes;
  std::vector<double> peaks;
  int status = 0;
  for (int round = 0; round < kRounds && status == 0; ++round) {
    for (int turn = 0; turn < 2 && status == 0; ++turn) {
      const bool pageTurn = (round + turn) % 2 == 0;
      std::error_code ignored;
      if (pageTurn) {
        const Run run = Time({argv[1], "--first", "1", "--zeros", "00000000", "--folder", "http://example.com/pics/",
                              "--ext", ".jpg", "-o", page, marbelo::bench::LinksText()});
        const std::uintmax_t size = fs::file_size(page, ignored);
        fs::remove(page, ignored);
        if (!run.ok || size != marbelo::bench::PageBytes()) {
          std::fprintf(stderr, "page-cli-bench: round %d: the page has %ju bytes, not %ju\n", round + 1, size,
                       static_cast<std::uintmax_t>(marbelo::bench::PageBytes()));
          status = 1;
        }
        pageTimes.push_back(run.seconds);
        peaks.push_back(static_cast<double>(run.peakKiB));
      } else {
        const Run run = Time({MARBELO_FLOOR_WRITE, floorFile, std::to_string(marbelo::bench::PageBytes())});
        fs::remove(floorFile, ignored);
        if (!run.ok) {
          std::fprintf(stderr, "page-cli-bench: round %d: the floor process failed\n", round + 1);
          status = 1;
        }
        floorTimes.push_back(run.seconds);
      }
    }
  }
  if (ownFolder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  if (status != 0) return status;

  const double seconds = Median(pageTimes), floorSeconds = Median(floorTimes);
  std::printf("page-cli-bench: links=%s bytes=%ju s=%.3f floor_s=%.3f ratio_to_floor=%.3f peak_mib=%.1f\n",
              marbelo::bench::LinksText().c_str(), static_cast<std::uintmax_t>(marbelo::bench::PageBytes()), seconds,
              floorSeconds, seconds / floorSeconds, Median(peaks) / 1024.0);
  return 0;
}
