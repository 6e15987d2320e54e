// A page build that cannot get its memory. The global operator new is
// replaced here, in a program of its own, so that every other test keeps
// the sanitizer's own checks of new and delete.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "tests/support/page_request_of.h"
#include "core/errors.h"
#include "core/gauge_model.h"
#include "core/link_page.h"
#include "core/page_lines.h"
#include "recording_display.h"

// The out-of-memory case must fail before it asks for the page's memory in
// earnest. A machine with enough memory would grant the block and spend
// minutes filling it, so the test sets a ceiling on single blocks, the same
// on every machine, and records the largest block granted meanwhile.
#if defined(__GNUC__) && !defined(__clang__)
// These replace the library's pair, which is malloc and free as well.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<std::size_t> gBlockCeiling{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> gLargestGranted{0};
}  // namespace

void* operator new(std::size_t size) {
  if (size > gBlockCeiling.load(std::memory_order_relaxed)) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  std::size_t largest = gLargestGranted.load(std::memory_order_relaxed);
  while (size > largest && !gLargestGranted.compare_exchange_weak(largest, size)) {
  }
  return block;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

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

}  // namespace
}  // namespace marbelo
