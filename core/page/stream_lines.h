#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/text.h"

namespace marbelo {

// Where a streamed page goes, a chunk at a time: a file, standard output.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // All of the bytes, or throws.
  virtual void Write(std::string_view bytes) = 0;
};

// Lines, each followed by its line end, joined in one small reused buffer
// and handed to the sink whenever the buffer is full (a line may then be
// split between two chunks) and at Flush. However long the page, it needs
// no more memory than the buffer.
class StreamLines {
 public:
  // Small enough to stay in the processor's cache between two hand-overs,
  // large enough that a chunk's system call costs little beside its bytes.
  static constexpr std::size_t kBufferBytes = std::size_t{256} << 10;

  StreamLines(ByteSink& sink, TextView lineEnd, std::size_t bufferBytes = kBufferBytes);
  StreamLines(const StreamLines&) = delete;
  StreamLines& operator=(const StreamLines&) = delete;

  // Inline: a page appends every link line through it.
  void Append(TextView line) {
    const std::size_t length = line.size() + lineEndLength_;
    if (length <= capacity_ - size_) [[likely]] {
      char* out = buffer_.get() + size_;
      std::memcpy(out, line.data(), line.size());
      std::memcpy(out + line.size(), lineEnd_, lineEndLength_);
      size_ += length;
      return;
    }
    Put(line);
    Put(TextView(lineEnd_, lineEndLength_));
  }

  // Lines already joined, each followed by the line end.
  void AppendLines(TextView lines, std::size_t /*count*/) {
    if (lines.size() <= capacity_ - size_) [[likely]] {
      std::memcpy(buffer_.get() + size_, lines.data(), lines.size());
      size_ += lines.size();
      return;
    }
    Put(lines);
  }
  TextView LineEnd() const noexcept { return TextView(lineEnd_, lineEndLength_); }

  // A line given in pieces, for a line too long to lay whole: each Put adds
  // to the line, EndLine closes it with the line end.
  void Put(TextView bytes);
  void PutZeros(std::size_t count);
  void EndLine() { Put(TextView(lineEnd_, lineEndLength_)); }

  // Hands what is buffered to the sink.
  void Flush();

  // For lines made in the buffer itself: its room, and the hand-over of
  // its first `bytes` with the buffer kept as it is, empty for Append but
  // holding those bytes still.
  char* Buffer() noexcept { return buffer_.get(); }
  std::size_t Capacity() const noexcept { return capacity_; }
  void HandOver(std::size_t bytes);

 private:
  ByteSink& sink_;
  char lineEnd_[2] = {};
  std::size_t lineEndLength_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0, size_ = 0;
};

}  // namespace marbelo
