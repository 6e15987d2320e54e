// The streamed page: its buffer, and its lines of numbers and of glob addresses.
#include <algorithm>
#include <cstring>
#include <new>

#include "errors.h"
#include "numbered_lines.h"
#include "page_writer.h"
#include "url_glob.h"
#include "url_text.h"

namespace marbelo {

// The line end is cut to the size of lineEnd_. A capacity of at least 1 keeps Put and PutZeros
// moving, since with 0 each part would be empty and the loop would never end. The buffer's bytes
// are left uninitialised because only bytes below size_ are ever handed to the sink.
StreamLines::StreamLines(ByteSink& sink, TextView lineEnd, std::size_t bufferBytes)
    : sink_(sink), lineEndLength_(std::min(lineEnd.size(), sizeof lineEnd_)), capacity_(std::max<std::size_t>(bufferBytes, 1)) {
  std::memcpy(lineEnd_, lineEnd.data(), lineEndLength_);
  try {
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

// Fills the buffer and flushes it only when full. Example: with capacity 4, putting 10 bytes hands
// 4 and then 4 to the sink, and 2 stay until the next Flush.
void StreamLines::Put(TextView bytes) {
  while (!bytes.empty()) {
    if (size_ == capacity_) Flush();
    const std::size_t part = std::min(bytes.size(), capacity_ - size_);
    std::memcpy(buffer_.get() + size_, bytes.data(), part);
    size_ += part;
    bytes.remove_prefix(part);
  }
}

// Works like Put, but writes '0' digits without needing a source text.
void StreamLines::PutZeros(std::size_t count) {
  while (count != 0) {
    if (size_ == capacity_) Flush();
    const std::size_t part = std::min(count, capacity_ - size_);
    std::memset(buffer_.get() + size_, '0', part);
    size_ += part;
    count -= part;
  }
}

void StreamLines::Flush() {
  if (size_ == 0) return;
  const std::size_t size = size_;
  size_ = 0;  // a sink that fails leaves nothing to hand over twice
  sink_.Write(TextView(buffer_.get(), size));
}

namespace {

// One line a glob address, made by `line` from the address.
template <typename Lines, typename MakeLine>
void WriteGlobLines(Lines& lines, const UrlGlob& glob, ProgressDisplay& display, MakeLine line) {
  // The do-while appends the current address before calling Next, so a glob always gives at least
  // one line. Done receives the zero-based index of each line just written.
  numbered_lines::RangeProgress progress(glob.Count(), display);
  UrlGlob::Addresses addresses(glob);
  std::uint64_t index = 0;
  do {
    lines.Append(line(addresses.Current()));
    progress.Done(index++);
  } while (addresses.Next());
}

}  // namespace

template <typename Lines>
void WriteGlobPage(Lines& lines, const UrlGlob& glob, ProgressDisplay& progress) {
  lines.Append(kTitleLine);
  lines.Append(kBodyLine);
  Text line;
  // One Text is reused for every address, so its storage is kept. The view returned points into it
  // and stays valid only until the next call, so Append must take the bytes before then.
  WriteGlobLines(lines, glob, progress, [&line](TextView address) -> TextView {
    const TextView text = LastPathSegment(address);
    line.assign(kLinkOpen);
    AppendHrefText(line, address);
    line.append(kLinkMiddle);
    AppendHtmlText(line, text);
    line.append(kLinkClose);
    return line;
  });
  lines.Append(kCloseParagraphLine);
  lines.Append(kCloseBodyLine);
}

template <typename Lines>
void WriteGlobList(Lines& lines, const UrlGlob& glob, ProgressDisplay& progress) {
  Text line;
  WriteGlobLines(lines, glob, progress, [&line](TextView address) -> TextView {
    line.clear();
    AppendPercentEncoded(line, address);
    return line;
  });
}

// Explicit instantiations for StreamLines, so that other files can call these templates without
// their definitions.
template void WriteLinkPage<StreamLines>(StreamLines&, TextView, TextView, const PageNumbers&, ProgressDisplay&);
template void WriteLinkPage<StreamLines>(StreamLines&, const LinkTexts&, const PageNumbers&, ProgressDisplay&);
template void WriteAddressList<StreamLines>(StreamLines&, TextView, TextView, const PageNumbers&, ProgressDisplay&);
template void WriteGlobPage<StreamLines>(StreamLines&, const UrlGlob&, ProgressDisplay&);
template void WriteGlobList<StreamLines>(StreamLines&, const UrlGlob&, ProgressDisplay&);

}  // namespace marbelo
