/*
 * Answers Unicode property queries by binary search over the generated tables. The range tables
 * are searched by their first code point and must be sorted without overlaps; the bracket table is
 * searched for an exact code point and must be sorted by it.
 */
#include "core/address/unicode_properties.h"

#include <algorithm>
#include <iterator>

namespace marbelo {
namespace {

struct CodeRange {
  char32_t First, Last;
};
struct PunctuationRange {
  char32_t First, Last;
  Punctuation Category;
};
struct BracketEntry {
  char32_t Code, Pair;
  bool Opens;
};

#include "unicode_tables.inc"

// The range holding `code` in a table sorted by its first code point, or nothing.
template <typename Range, std::size_t N>
const Range* RangeOf(const Range (&table)[N], char32_t code) noexcept {
  // The first range starting past `code`; only the range before it can hold `code`, and a code in
  // the gap after that range's Last finds nothing.
  const Range* after = std::upper_bound(std::begin(table), std::end(table), code,
                                        [](char32_t c, const Range& range) { return c < range.First; });
  if (after == std::begin(table)) return nullptr;
  const Range* range = std::prev(after);
  return code <= range->Last ? range : nullptr;
}

}  // namespace

const char* UnicodePropertiesVersion() noexcept { return kUnicodeVersion; }

bool IsWhiteSpace(char32_t code) noexcept { return RangeOf(kWhiteSpace, code) != nullptr; }

bool IsDefaultIgnorable(char32_t code) noexcept { return RangeOf(kDefaultIgnorable, code) != nullptr; }

Punctuation PunctuationOf(char32_t code) noexcept {
  const PunctuationRange* range = RangeOf(kPunctuation, code);
  return range ? range->Category : Punctuation::None;
}

std::optional<PairedBracket> PairedBracketOf(char32_t code) noexcept {
  const BracketEntry* entry = std::lower_bound(std::begin(kBrackets), std::end(kBrackets), code,
                                               [](const BracketEntry& e, char32_t c) { return e.Code < c; });
  // An exact match only; a nearby entry is no answer.
  if (entry == std::end(kBrackets) || entry->Code != code) return std::nullopt;
  return PairedBracket{entry->Pair, entry->Opens};
}

}  // namespace marbelo
