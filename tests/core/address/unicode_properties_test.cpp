// The properties a pasted text is read by, for every code point, against
// the Unicode Character Database's own files (read here, not the build's
// tables).
#include "core/address/unicode_properties.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/unicode_data.h"

namespace marbelo::test {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Every code point of the ranges, as a table of flags.
std::vector<bool> Flags(const std::vector<UcdRange>& ranges) {
  std::vector<bool> flags(kLastCodePoint + 1, false);
  for (const UcdRange& range : ranges) {
    for (char32_t c = range.First; c <= range.Last; ++c) flags[c] = true;
  }
  return flags;
}

TEST(UnicodeProperties, AreTheDatabasesForEveryCodePoint) {
  const std::vector<bool> white = Flags(UcdPropertyRanges("PropList.txt", "White_Space"));
  const std::vector<bool> ignorable =
      Flags(UcdPropertyRanges("DerivedCoreProperties.txt", "Default_Ignorable_Code_Point"));
  std::vector<Punctuation> punctuation(kLastCodePoint + 1, Punctuation::None);
  const std::pair<const char*, Punctuation> categories[] = {{"Ps", Punctuation::Open},
                                                            {"Pe", Punctuation::Close},
                                                            {"Pi", Punctuation::InitialQuote},
                                                            {"Pf", Punctuation::FinalQuote},
                                                            {"Po", Punctuation::Other}};
  for (const auto& [category, value] : categories) {
    for (const UcdRange& range : UcdCategoryRanges(category)) {
      for (char32_t c = range.First; c <= range.Last; ++c) punctuation[c] = value;
    }
  }
  std::map<char32_t, UcdBracket> brackets;
  for (const UcdBracket& bracket : UcdBrackets()) brackets.emplace(bracket.Code, bracket);

  int wrong = 0;
  for (char32_t c = 0; c <= kLastCodePoint && wrong < 10; ++c) {
    const auto pair = PairedBracketOf(c);
    const auto listed = brackets.find(c);
    const bool same = IsWhiteSpace(c) == white[c] && IsDefaultIgnorable(c) == ignorable[c] &&
                      PunctuationOf(c) == punctuation[c] && pair.has_value() == (listed != brackets.end()) &&
                      (!pair || (pair->Pair == listed->second.Pair && pair->Opens == listed->second.Opens));
    if (!same) {
      ++wrong;
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(c);
    }
  }
  // The tables and the files are of one version: "# PropList-15.0.0.txt".
  std::ifstream propList(std::string(MARBELO_UCD_DIR) + "/PropList.txt");
  std::string first;
  std::getline(propList, first);
  EXPECT_NE(first.find(std::string("-") + UnicodePropertiesVersion() + ".txt"), std::string::npos) << first;
}

}  // namespace
}  // namespace marbelo::test
