#include "link_page.h"

#include <algorithm>
#include <limits>

#include "errors.h"
#include "page_format.h"
#include "page_writer.h"

namespace marbelo {
namespace {

constexpr std::size_t kLineEnd = kPageLineEnd.size();

bool AddChecked(std::uint64_t& total, std::uint64_t value) {
  if (value > std::numeric_limits<std::uint64_t>::max() - total) return false;
  total += value;
  return true;
}

bool MultiplyChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& product) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return false;
  product = a * b;
  return true;
}

// Sum of the padded number text lengths for every n in [first, last]; false
// when it does not fit in 64 bits (a pad width near the size limit).
bool NumberTextBytes(std::int64_t first, std::int64_t last, std::uint64_t width, std::uint64_t& total) {
  total = 0;
  const auto addBand = [&](std::int64_t low, std::int64_t high, std::uint64_t length) {
    const std::int64_t from = std::max(first, low), to = std::min(last, high);
    if (from > to) return true;
    std::uint64_t bytes = 0;
    return MultiplyChecked(static_cast<std::uint64_t>(to - from + 1), std::max(length, width), bytes) &&
           AddChecked(total, bytes);
  };
  // Bands of equal text length: 0..9 (1 char), 10..99 (2), ... and -9..-1 (2), -99..-10 (3), ...
  std::int64_t low = 0, high = 9;
  for (std::uint64_t length = 1; length <= 10; ++length, low = high + 1, high = high * 10 + 9) {
    if (!addBand(low, high, length)) return false;
  }
  low = -9, high = -1;
  for (std::uint64_t length = 2; length <= 11; ++length, high = low - 1, low = low * 10 - 9) {
    if (!addBand(std::max<std::int64_t>(low, INT32_MIN), high, length)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> LinkPageByteCount(std::size_t folderLength, std::size_t extensionLength,
                                               std::int32_t first, std::int32_t last, std::size_t padWidth) {
  std::uint64_t total = kTitleLine.size() + kBodyLine.size() + kCloseParagraphLine.size() + kCloseBodyLine.size() +
                        4 * kLineEnd;
  if (last < first) return total;
  const std::uint64_t links = static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first + 1);
  std::uint64_t fixedPerLink = kLinkOpen.size() + kLinkMiddle.size() + kLinkClose.size() + kLineEnd;
  std::uint64_t fixedBytes = 0, numberTextBytes = 0, numberBytes = 0;
  if (!AddChecked(fixedPerLink, folderLength) || !AddChecked(fixedPerLink, extensionLength) ||
      !AddChecked(fixedPerLink, extensionLength) || !MultiplyChecked(fixedPerLink, links, fixedBytes) ||
      !NumberTextBytes(first, last, padWidth, numberTextBytes) || !MultiplyChecked(numberTextBytes, 2, numberBytes) ||
      !AddChecked(total, fixedBytes) ||
      !AddChecked(total, numberBytes)) {
    return std::nullopt;
  }
  return total;
}

void BuildLinkPage(PageLines& lines, const PageRequest& request, ProgressDisplay& progress) {
  lines.Clear();
  const PageNumbers numbers = ReadPageNumbers(request, NumberRules::Window, progress);
  const TextView folder = request.Folder, extension = request.Extension;
  // The whole page is sized before the first byte, so a range too large for
  // memory fails at once instead of after minutes of work.
  // The window's numbers: 32 bits, as ReadPageNumbers read them.
  const auto bytes = LinkPageByteCount(folder.size(), extension.size(), static_cast<std::int32_t>(numbers.First),
                                       static_cast<std::int32_t>(numbers.Last), numbers.PadWidth);
  if (!bytes || *bytes > std::numeric_limits<std::size_t>::max()) throw EOutOfMemory();
  lines.ReserveExactly(static_cast<std::size_t>(*bytes));
  WriteLinkPage(lines, folder, extension, numbers, progress);
}

Text PadWithZeros(TextView numberText, std::size_t width) {
  if (numberText.size() >= width) return Text(numberText);
  return Text(width - numberText.size(), '0') + Text(numberText);
}

}  // namespace marbelo
