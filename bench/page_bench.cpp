// Builds and saves a page of ten million links through the real code, and
// sets it against the least any program can do with the same bytes: fill a
// fresh buffer and write it with one call.
//
//   page_bench [FOLDER]    FOLDER defaults to the system's temporary folder

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "core/window_models/gauge_model.h"
#include "core/page/link_page.h"
#include "core/page_file/page_file.h"
#include "posix/posix_file_steps.h"
#include "bench_page.h"
#include "core/page/page_lines.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Times {
  std::vector<double> build, save, fill, write;
};

// Returns false when the page does not have the size it must have.
bool PageRound(const fs::path& path, Times& times) {
  marbelo::PageLines lines;
  marbelo::GaugeModel gauge;
  marbelo::posix::PosixPageFileStore store;
  const auto start = Clock::now();
  // Built whole: member by member, GCC 12's overlap check misreads the assignments.
  const marbelo::PageRequest request{.Folder = "http://example.com/pics/",
                                     .First = "1",
                                     .Last = marbelo::Cp1251Text(marbelo::bench::LinksText()),
                                     .Zeros = "00000000",
                                     .Width = std::nullopt,
                                     .Extension = ".jpg",
                                     .File = {}};
  marbelo::BuildLinkPage(lines, request, gauge);
  const auto built = Clock::now();
  marbelo::SavePageLines(lines, path, store);
  const auto saved = Clock::now();
  times.build.push_back(Seconds(start, built));
  times.save.push_back(Seconds(built, saved));
  const std::uint64_t inMemory = lines.Text().size(), onDisk = fs::file_size(path);
  fs::remove(path);
  if (inMemory == marbelo::bench::PageBytes() && onDisk == marbelo::bench::PageBytes()) return true;
  std::fprintf(stderr, "page-bench: the page has %llu bytes in memory and %llu on disk, not %llu\n",
               static_cast<unsigned long long>(inMemory), static_cast<unsigned long long>(onDisk),
               static_cast<unsigned long long>(marbelo::bench::PageBytes()));
  return false;
}

bool FillWriteRound(const fs::path& path, Times& times) {
  const auto start = Clock::now();
  auto buffer = std::make_unique_for_overwrite<char[]>(marbelo::bench::PageBytes());
  std::memset(buffer.get(), '0', marbelo::bench::PageBytes());
  const auto filled = Clock::now();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool ok =
      file != nullptr && std::fwrite(buffer.get(), 1, marbelo::bench::PageBytes(), file) == marbelo::bench::PageBytes();
  if (file != nullptr) ok = std::fclose(file) == 0 && ok;
  const auto written = Clock::now();
  times.fill.push_back(Seconds(start, filled));
  times.write.push_back(Seconds(filled, written));
  std::error_code ignored;
  fs::remove(path, ignored);
  if (!ok) std::fprintf(stderr, "page-bench: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path pagePath = folder / "marbelo-page-bench.htm";
    const fs::path fillPath = folder / "marbelo-page-bench-fill.bin";
    Times times;
    // Alternating which goes first evens out what one run leaves behind for
    // the next (the page cache, memory handed back to the system).
    for (int round = 0; round < kRounds; ++round) {
      const bool pageFirst = round % 2 == 0;
      if (pageFirst && !PageRound(pagePath, times)) return 1;
      if (!FillWriteRound(fillPath, times)) return 1;
      if (!pageFirst && !PageRound(pagePath, times)) return 1;
    }

    const double build = Median(times.build), save = Median(times.save);
    const double fill = Median(times.fill), write = Median(times.write);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;  // kilobytes on Linux
    std::printf(
        "page-bench: links=%llu bytes=%llu build_s=%.3f save_s=%.3f mb_per_s=%.1f peak_bytes_per_link=%.2f "
        "ratio_to_fill_write=%.3f\n",
        static_cast<unsigned long long>(marbelo::bench::Links()),
        static_cast<unsigned long long>(marbelo::bench::PageBytes()), build, save,
        static_cast<double>(marbelo::bench::PageBytes()) / 1e6 / (build + save),
        peakBytes / static_cast<double>(marbelo::bench::Links()), (build + save) / (fill + write));
    return 0;
  } catch (const marbelo::Error& e) {
    std::fprintf(stderr, "page-bench: %s\n", e.Message().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "page-bench: %s\n", e.what());
  }
  return 1;
}
