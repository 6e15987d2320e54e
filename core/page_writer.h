#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "progress_display.h"
#include "text.h"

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

 private:
  ByteSink& sink_;
  char lineEnd_[2] = {};
  std::size_t lineEndLength_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0, size_ = 0;
};

// The numbers of a page, as its build reads them.
struct PageNumbers {
  std::int64_t First = 0, Last = 0;
  std::size_t PadWidth = 0;
  // How the display follows the build: each number itself, as the window's
  // gauge has it; or, for numbers beyond its 32 bits, how many of the
  // range's numbers are done, scaled to them.
  bool ProgressCountsTheRange = false;
};

// Sets the display up to count the numbers' range from 0 as their lines
// are made (ProgressCountsTheRange), scaled to its 32 bits.
void StartCountingRange(const PageNumbers& numbers, ProgressDisplay& display);

// The one way the page's lines are made, into PageLines (the window's page,
// held whole) or StreamLines (written as it goes). `Lines` is one of the two.
//
// The page: the title line, "<body><p>", a link line folder+number+extension
// for every number from first to last, and the two closing lines; the
// display's Progress is set to each number after its link line.
template <typename Lines>
void WriteLinkPage(Lines& lines, TextView folder, TextView extension, const PageNumbers& numbers,
                   ProgressDisplay& progress);

// A page whose links point at one text and show another (the command
// line's addresses as hrefs, their last path segments escaped); the
// window's page shows what it points at.
struct LinkTexts {
  TextView Folder, Extension;          // of the href
  TextView ShownFolder, ShownExtension;  // around the number in the link's text
  bool ShowsTheNumber = true;          // false: the text is ShownExtension alone
};
template <typename Lines>
void WriteLinkPage(Lines& lines, const LinkTexts& texts, const PageNumbers& numbers, ProgressDisplay& progress);

// The addresses the page's links point at, one a line, in the page's order,
// driving the display as the page does.
template <typename Lines>
void WriteAddressList(Lines& lines, TextView folder, TextView extension, const PageNumbers& numbers,
                      ProgressDisplay& progress);

class UrlGlob;

// The page of a glob's addresses, in order: the same frame, one link line
// for each address, percent-encoded (PercentEncoded), its text the address's
// last path segment (what follows its last "/"), escaped (HtmlText). The
// display runs from 0 to the count (scaled down to its range where the count
// is larger), set after each link line.
template <typename Lines>
void WriteGlobPage(Lines& lines, const UrlGlob& glob, ProgressDisplay& progress);

// The glob's addresses, percent-encoded, one a line, driving the display as its page does.
template <typename Lines>
void WriteGlobList(Lines& lines, const UrlGlob& glob, ProgressDisplay& progress);

}  // namespace marbelo
