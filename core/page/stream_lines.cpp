/*
 * Fills one reused buffer and hands it to the sink in chunks. Put and PutZeros copy a piece of any
 * length part by part, flushing whenever the buffer is full, so a piece longer than the buffer
 * still needs no more memory than the buffer.
 */
#include "core/page/stream_lines.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/errors.h"

namespace marbelo {

// The line end is cut to the two bytes lineEnd_ holds, and a size of zero becomes one byte, so the
// Put and PutZeros loops always have room to advance.
StreamLines::StreamLines(ByteSink& sink, TextView lineEnd, std::size_t bufferBytes)
    : sink_(sink),
      lineEndLength_(std::min(lineEnd.size(), sizeof lineEnd_)),
      capacity_(std::max<std::size_t>(bufferBytes, 1)) {
  std::memcpy(lineEnd_, lineEnd.data(), lineEndLength_);
  try {
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  } catch (const std::bad_alloc&) {
    // A failed allocation reaches the caller as the program's own EOutOfMemory.
    throw EOutOfMemory();
  }
}

void StreamLines::Put(TextView bytes) {
  while (!bytes.empty()) {
    if (size_ == capacity_) Flush();
    const std::size_t part = std::min(bytes.size(), capacity_ - size_);
    std::memcpy(buffer_.get() + size_, bytes.data(), part);
    size_ += part;
    bytes.remove_prefix(part);
  }
}

void StreamLines::PutZeros(std::size_t count) {
  while (count != 0) {
    if (size_ == capacity_) Flush();
    const std::size_t part = std::min(count, capacity_ - size_);
    std::memset(buffer_.get() + size_, '0', part);
    size_ += part;
    count -= part;
  }
}

void StreamLines::HandOver(std::size_t bytes) {
  size_ = 0;
  sink_.Write(TextView(buffer_.get(), std::min(bytes, capacity_)));
}

void StreamLines::Flush() {
  if (size_ == 0) return;
  const std::size_t size = size_;
  // Cleared before the write, so a Write that throws cannot leave the same bytes to be handed over
  // again by a later Flush.
  size_ = 0;  // a sink that fails leaves nothing to hand over twice
  sink_.Write(TextView(buffer_.get(), size));
}

}  // namespace marbelo
