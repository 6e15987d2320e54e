#pragma once
// The benchmarks' page, the same for each of them: links 1 to Links(),
// each number of 8 digits, in http://example.com/pics/ with .jpg: 69 bytes
// a link and the frame's 74. Ten million links by default; a quick run asks
// for fewer with MARBELO_BENCH_LINKS (1 to 99999999).
#include <cstdint>
#include <cstdlib>
#include <string>

namespace marbelo::bench {

inline std::uint64_t Links() {
  const char* given = std::getenv("MARBELO_BENCH_LINKS");
  const std::uint64_t links = given ? std::strtoull(given, nullptr, 10) : 10'000'000;
  return links >= 1 && links <= 99'999'999 ? links : 10'000'000;
}

inline std::string LinksText() { return std::to_string(Links()); }

inline std::uint64_t PageBytes() { return 74 + 69 * Links(); }

}  // namespace marbelo::bench
