#include "address_list.h"

#include <cstdint>
#include <limits>
#include <new>
#include <optional>

#include "core/errors.h"
#include "core/link_page.h"
#include "core/number_text.h"

namespace marbelo::cli {
namespace {

// The list's exact size, from the page's own size rule: a link line holds a
// fixed frame and its number text twice, so the page size of empty folder
// and extension tells the number texts' total. Nothing when it does not fit.
std::optional<std::uint64_t> ListByteCount(std::size_t folderLength, std::size_t extensionLength,
                                           std::size_t lineEndLength, std::int32_t first, std::int32_t last,
                                           std::size_t padWidth) {
  const auto fixedLines = LinkPageByteCount(0, 0, 1, 0, 0);
  const auto oneDigitPage = LinkPageByteCount(0, 0, 0, 0, 0);
  const auto page = LinkPageByteCount(0, 0, first, last, padWidth);
  if (!fixedLines || !oneDigitPage || !page) return std::nullopt;
  const std::uint64_t frame = *oneDigitPage - *fixedLines - 2;
  const std::uint64_t links = static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first + 1);
  const std::uint64_t numberBytes = (*page - *fixedLines - links * frame) / 2;  // frame*links <= page

  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t perLink = static_cast<std::uint64_t>(folderLength) + extensionLength + lineEndLength;
  if (perLink != 0 && links > kMax / perLink) return std::nullopt;
  if (links * perLink > kMax - numberBytes) return std::nullopt;
  return links * perLink + numberBytes;
}

}  // namespace

std::string BuildAddressList(TextView folder, TextView first, TextView last, TextView zeros, TextView extension,
                             std::string_view lineEnd, ProgressDisplay& progress) {
  const std::int32_t lastNumber = TextToInt(last);
  const std::size_t padWidth = zeros.size();
  const std::int32_t firstNumber = TextToInt(first);
  progress.SetProgress(firstNumber);
  progress.SetMaxValue(lastNumber);

  std::string list;
  if (lastNumber < firstNumber) return list;
  const auto bytes = ListByteCount(folder.size(), extension.size(), lineEnd.size(), firstNumber, lastNumber, padWidth);
  if (!bytes || *bytes > list.max_size()) throw EOutOfMemory();
  try {
    list.reserve(static_cast<std::size_t>(*bytes));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  // A 64-bit counter, so that a last number of 2147483647 ends the loop.
  for (std::int64_t n = firstNumber; n <= lastNumber; ++n) {
    const auto number = static_cast<std::int32_t>(n);
    list.append(folder).append(PadWithZeros(IntToText(number), padWidth)).append(extension).append(lineEnd);
    progress.SetProgress(number);
  }
  return list;
}

}  // namespace marbelo::cli
