// A page build that cannot get its memory. The global operator new is
// replaced here, in a program of its own, so that every other test keeps
// the sanitizer's own checks of new and delete.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "tests/support/page_request_of.h"
#include "core/errors.h"
#include "core/window_models/gauge_model.h"
#include "core/page/link_page.h"
#include "core/page/page_lines.h"
#include "tests/core/recording_display.h"

// The out-of-memory case must fail before it asks for the page's memory in
// earnest. A machine with enough memory would grant the block and spend
// minutes filling it, so the test sets a ceiling on single blocks, the same
// on every machine, and records the largest block granted meanwhile.
#if defined(__GNUC__) && !defined(__clang__)
// These replace the library's pair, which is malloc and free as well.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
constexpr std::size_t kPageSized = std::size_t{64} << 10;
std::atomic<std::size_t> gBlockCeiling{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> gLargestGranted{0};
std::atomic<std::size_t> gPageSizedBlocks{0};  // blocks of 64 KiB or more granted

// The page-sized blocks held at once: the test's own few, in a table of
// fixed size that needs no memory of its own. The tests run on one thread.
struct HeldBlock {
  void* block;
  std::size_t size;
};
HeldBlock gHeld[64];
std::size_t gHeldBytes = 0, gPeakHeldBytes = 0;

void Hold(void* block, std::size_t size) {
  for (HeldBlock& held : gHeld) {
    if (held.block == nullptr) {
      held = {block, size};
      gHeldBytes += size;
      gPeakHeldBytes = std::max(gPeakHeldBytes, gHeldBytes);
      return;
    }
  }
  std::abort();  // more page-sized blocks at once than any page build holds
}

void LetGo(void* block) {
  for (HeldBlock& held : gHeld) {
    if (held.block == block && block != nullptr) {
      gHeldBytes -= held.size;
      held = {nullptr, 0};
      return;
    }
  }
}
}  // namespace

void* operator new(std::size_t size) {
  if (size > gBlockCeiling.load(std::memory_order_relaxed)) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  if (size >= kPageSized) {
    ++gPageSizedBlocks;
    Hold(block, size);
  }
  std::size_t largest = gLargestGranted.load(std::memory_order_relaxed);
  while (size > largest && !gLargestGranted.compare_exchange_weak(largest, size)) {
  }
  return block;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept {
  LetGo(block);
  std::free(block);
}
void operator delete[](void* block) noexcept { ::operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { ::operator delete(block); }

namespace marbelo {
namespace {

using test::RecordingDisplay;

TEST(BuildLinkPage, ARangeTooLargeForMemoryFailsBeforeTheFirstLink) {
  PageLines lines;
  GaugeModel gauge;
  BuildLinkPage(lines, test::RequestOf("f/", "1", "3", "", ".x"), gauge);
  RecordingDisplay display;
  gLargestGranted = 0;
  gBlockCeiling = std::size_t{1} << 32;
  try {
    BuildLinkPage(lines, test::RequestOf("", "0", "2147483647", "", ""), display);
    ADD_FAILURE() << "built";
  } catch (const EOutOfMemory& e) {
    EXPECT_EQ(e.Message(), "Out of memory");
  }
  gBlockCeiling = std::numeric_limits<std::size_t>::max();
  EXPECT_LT(gLargestGranted.load(), std::size_t{1} << 20);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"progress 0", "max 2147483647"}));
  EXPECT_EQ(lines.Count(), 0u);
  EXPECT_EQ(lines.Text(), "");
}

// The page's memory serves the next page of about its size, which then
// costs no fresh memory; a page much smaller gives it back, so that the
// page's memory stays within a tenth of the page's size.
TEST(BuildLinkPage, TheNextPageOfAboutTheSameSizeUsesTheSameMemory) {
  PageLines lines;
  GaugeModel display;
  const auto build = [&](const char* last) {
    gPageSizedBlocks = 0;
    gLargestGranted = 0;
    BuildLinkPage(lines, test::RequestOf("http://h/p/", "1", last, "000000", ".jpg"), display);
  };
  build("100000");
  const std::size_t page = lines.Text().size();
  EXPECT_EQ(gPageSizedBlocks.load(), 1u) << "one block, of the page's size";
  EXPECT_EQ(gLargestGranted.load(), page);
  build("99000");  // 1 % smaller
  EXPECT_EQ(gPageSizedBlocks.load(), 0u) << "the earlier page's memory again";
  build("50000");  // half
  EXPECT_EQ(gPageSizedBlocks.load(), 1u);
  EXPECT_EQ(gLargestGranted.load(), lines.Text().size()) << "a block of the smaller page's own size";
  build("100000");
  EXPECT_EQ(gLargestGranted.load(), page) << "a larger page takes a block of its size";
}

// However the next page compares with the last, the two are never held at
// once: the last one's memory goes before the next one's is taken.
TEST(BuildLinkPage, ASecondPageIsNeverHeldBesideTheFirst) {
  PageLines lines;
  GaugeModel display;
  const auto build = [&](const char* last) {
    BuildLinkPage(lines, test::RequestOf("http://h/p/", "1", last, "000000", ".jpg"), display);
    return lines.Text().size();
  };
  for (const char* next : {"20000", "99000", "300000"}) {
    SCOPED_TRACE(next);
    const std::size_t first = build("100000");
    gPeakHeldBytes = gHeldBytes;
    const std::size_t second = build(next);
    EXPECT_LE(gPeakHeldBytes, std::max(first, second) + std::max(first, second) / 10);
  }
}

}  // namespace
}  // namespace marbelo
