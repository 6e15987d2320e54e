// marbelo-page as a process writes as it builds: a reader that stops after
// three lines ends it at once and quietly, a page of ten million links is
// streamed into its file, and memory stays bounded however long the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

#if defined(__SANITIZE_ADDRESS__)
#define MARBELO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARBELO_SANITIZED 1
#endif
#endif

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;

constexpr int kOutputClosed = 141;

TEST(Streaming, AReaderThatStopsAfterThreeLinesEndsTheWholeRangeQuietly) {
  ScratchFolder folder;
  std::string read;
  const ChildOutcome outcome =
      RunChildReading(MARBELO_PAGE_EXE, {"--list", "--folder", "http://h/p/", "--ext", ".jpg", "2147483647"},
                      folder.Path(), [&](std::string_view piece) {
                        read += piece;
                        return std::count(read.begin(), read.end(), '\n') >= 3;
                      });
  EXPECT_EQ(outcome.ExitCode, kOutputClosed);
  EXPECT_EQ(outcome.Err, "");
  std::size_t third = 0;
  for (int line = 0; line < 3 && third != std::string::npos; ++line) third = read.find('\n', third + (line > 0));
  EXPECT_EQ(read.substr(0, third + 1), "http://h/p/0.jpg\nhttp://h/p/1.jpg\nhttp://h/p/2.jpg\n");
}

// The page the benchmark times, ten million links of eight digits, from a
// range and from a pattern: a link's text, the pattern's last path segment,
// is then the range's number and extension.
TEST(Streaming, TenMillionLinksIntoAFileInBoundedMemory) {
  const std::vector<std::string> ways[] = {
      {"--first", "1", "--zeros", "00000000", "--folder", "http://example.com/pics/", "--ext", ".jpg", "10000000"},
      {"--glob", "http://example.com/pics/[00000001-10000000].jpg"},
  };
  for (const std::vector<std::string>& way : ways) {
    SCOPED_TRACE(testing::PrintToString(way));
    ScratchFolder folder;
    const fs::path page = folder.Path() / "page.htm";
    std::vector<std::string> arguments = way;
    const std::u8string path = page.u8string();
    arguments.insert(arguments.begin(), {"-o", std::string(path.begin(), path.end())});
    const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
    EXPECT_EQ(outcome.ExitCode, 0) << outcome.Err;
    EXPECT_EQ(outcome.Err, "");
    EXPECT_EQ(fs::file_size(page), std::uintmax_t{690000074});
#if !defined(_WIN32) && !defined(MARBELO_SANITIZED)
    // The system's count starts from this process's own peak: it must leave
    // room for the child's.
    ASSERT_LT(ParentPeakKiB(), 12 * 1024);
    EXPECT_LE(outcome.PeakKiB, 16 * 1024);
#endif
  }
}

#if !defined(_WIN32) && !defined(MARBELO_SANITIZED)
TEST(Streaming, TheWholeRangesPageInBoundedMemory) {
  ASSERT_LT(ParentPeakKiB(), 12 * 1024);
  ScratchFolder folder;
  std::uint64_t bytes = 0;
  const ChildOutcome outcome = RunChildReading(MARBELO_PAGE_EXE, {"--folder", "http://example.com/pics/", "2147483647"},
                                               folder.Path(), [&](std::string_view piece) {
                                                 bytes += piece.size();
                                                 return bytes >= (std::uint64_t{256} << 20);
                                               });
  EXPECT_EQ(outcome.ExitCode, kOutputClosed) << outcome.Err;
  EXPECT_LE(outcome.PeakKiB, 16 * 1024);
}
#endif

}  // namespace
}  // namespace marbelo::test
