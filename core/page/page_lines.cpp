/*
 * Keeps the page as one growing byte buffer. Put, PutZeros and EndLine add a line in pieces, and
 * Reserve and ReserveExactly make room ahead of time. Only Grow replaces the buffer, copying the
 * bytes written so far, and Clear keeps the memory for the next page.
 */
#include "core/page/page_lines.h"

#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/page/page_format.h"

namespace marbelo {

void PageLines::Clear() noexcept { size_ = count_ = 0; }

void PageLines::Reserve(std::size_t moreBytes) {
  if (moreBytes > capacity_ - size_) Grow(moreBytes);
}

void PageLines::ReserveExactly(std::size_t bytes) {
  // An empty list keeps its memory when the memory holds `bytes` and is at most about a tenth
  // larger: for 1000 bytes a capacity of 1100 serves, but one of 1200 does not (200 > 120).
  if (size_ == 0 && bytes <= capacity_ && capacity_ - bytes <= capacity_ / 10) return;
  // An earlier page's memory goes first, so that the two are never held at once.
  if (size_ == 0) {
    data_.reset();
    capacity_ = 0;
  }
  Reserve(bytes);
}

void PageLines::Grow(std::size_t needed) {
  constexpr std::size_t kMax = static_cast<std::size_t>(-1) / 2;
  // Keeping size_ + needed within half the size range means neither the sum nor the doubling below
  // can overflow.
  if (needed > kMax - size_) throw EOutOfMemory();
  std::size_t capacity = size_ + needed;
  // The buffer grows to at least twice its old capacity, so pages built line by line copy their
  // bytes only a few times. For example, capacity 100, size 100 and needed 10 give 200, not 110.
  if (capacity < 2 * capacity_ && 2 * capacity_ <= kMax) capacity = 2 * capacity_;
  std::unique_ptr<char[]> data;
  try {
    data = std::make_unique_for_overwrite<char[]>(capacity);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  // The new buffer is not zeroed, so only the size_ bytes already written are copied into it.
  if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void PageLines::Put(TextView bytes) {
  if (bytes.size() > capacity_ - size_) Grow(bytes.size());
  std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void PageLines::PutZeros(std::size_t count) {
  if (count > capacity_ - size_) Grow(count);
  std::memset(data_.get() + size_, '0', count);
  size_ += count;
}

void PageLines::EndLine() {
  Put(kPageLineEnd);
  ++count_;
}

}  // namespace marbelo
