#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/page/page_format.h"
#include "core/text.h"

namespace marbelo {

// The lines of the page being built, in the order added, duplicates kept.
// They are held once, already joined as the file's text (each line followed
// by CR LF), so that a page needs about its own size in memory and is
// written without a second copy.
class PageLines {
 public:
  // Empties the list. Its memory stays for the next page: memory the
  // process has written to once costs the system nothing more to hand back,
  // where fresh memory can cost more than making the page itself.
  void Clear() noexcept;

  // Makes room for this many more bytes of text; throws EOutOfMemory.
  void Reserve(std::size_t moreBytes);
  // Makes an empty list's room exactly `bytes`, give or take a tenth: the
  // memory of an earlier page serves again if its size is that close,
  // else it goes before the page's own is taken. Throws EOutOfMemory.
  void ReserveExactly(std::size_t bytes);

  // Appends one line, followed by CR LF; inline, since a build appends every
  // link line through it.
  void Append(TextView line) {
    const std::size_t length = line.size() + kPageLineEnd.size();
    if (length > capacity_ - size_) Grow(length);
    char* out = data_.get() + size_;
    std::memcpy(out, line.data(), line.size());
    std::memcpy(out + line.size(), kPageLineEnd.data(), kPageLineEnd.size());
    size_ += length;
    ++count_;
  }

  // Lines already joined, each followed by CR LF, `count` of them.
  void AppendLines(TextView lines, std::size_t count) {
    if (lines.size() > capacity_ - size_) Grow(lines.size());
    std::memcpy(data_.get() + size_, lines.data(), lines.size());
    size_ += lines.size();
    count_ += count;
  }
  static constexpr TextView LineEnd() noexcept { return kPageLineEnd; }

  // A line given in pieces, for a line too long to lay whole: each Put adds
  // to the line, EndLine closes it with CR LF.
  void Put(TextView bytes);
  void PutZeros(std::size_t count);
  void EndLine();

  std::size_t Count() const noexcept { return count_; }
  // The bytes held for the page, written or not.
  std::size_t Capacity() const noexcept { return capacity_; }
  // Every line in order, each followed by CR LF.
  std::string_view Text() const noexcept { return {data_.get(), size_}; }

 private:
  void Grow(std::size_t needed);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
};

}  // namespace marbelo
