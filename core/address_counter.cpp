/*
 * Cuts an address at the last run of digits in its path, after the scheme and host and before any
 * "?" or "#". PathStart finds where the path begins. SplitAtCounter ignores the two hex digits of
 * each "%" escape, walks back to that run, and returns the text before it, the run and the text
 * after.
 */
#include "address_counter.h"

#include <algorithm>
#include <vector>

namespace marbelo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Where the path starts: after "scheme:" and, when "//" follows, the host.
std::size_t PathStart(TextView address) {
  if (address.empty() || !IsLetter(address[0])) return 0;
  std::size_t at = 1;
  while (at < address.size() && (IsLetter(address[at]) || IsDigit(address[at]) || address[at] == '+' ||
                                 address[at] == '-' || address[at] == '.')) {
    ++at;
  }
  // Without a ":" there is no scheme, so the whole address is path: "017.jpg" starts at 0.
  if (at == address.size() || address[at] != ':') return 0;
  ++at;
  if (address.substr(at, 2) != "//") return at;
  const std::size_t hostEnd = address.find_first_of("/?#", at + 2);
  return hostEnd == TextView::npos ? address.size() : hostEnd;
}

}  // namespace

std::optional<CounterParts> SplitAtCounter(TextView address) {
  const std::size_t start = PathStart(address);
  const std::size_t end = std::min(address.find_first_of("?#", start), address.size());
  // The two characters after each "%" of an escape.
  std::vector<bool> escaped(end, false);
  for (std::size_t at = start; at + 2 < end; ++at) {
    if (address[at] == '%' && IsHexDigit(address[at + 1]) && IsHexDigit(address[at + 2])) {
      // In "a%201b" the "2" and "0" are escaped, so only "1" counts.
      escaped[at + 1] = escaped[at + 2] = true;
    }
  }
  const auto counts = [&](std::size_t at) { return IsDigit(address[at]) && !escaped[at]; };
  std::size_t last = end;
  while (last > start && !counts(last - 1)) --last;
  // The query's and fragment's digits are never looked at here.
  if (last == start) return std::nullopt;
  std::size_t first = last - 1;
  while (first > start && counts(first - 1)) --first;
  return CounterParts{Text(address.substr(0, first)), Text(address.substr(first, last - first)),
                      Text(address.substr(last))};
}

std::size_t CopiedNumberWidth(TextView number) noexcept {
  // A lone "0" keeps width 1.
  return number.size() > 1 && number[0] == '0' ? number.size() : 1;
}

}  // namespace marbelo
