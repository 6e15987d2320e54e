#pragma once
#include <optional>

namespace marbelo {

// The Unicode properties a pasted text is read by, from tables the build
// makes out of the Unicode Character Database (cmake/unicode_tables.py):
// the same on every system, whatever its locale or libraries.

// The version of the database the tables were made from ("15.0.0").
const char* UnicodePropertiesVersion() noexcept;

// White_Space: blanks, tabs, line and paragraph breaks, no-break and
// ideographic spaces.
bool IsWhiteSpace(char32_t code) noexcept;

// Default_Ignorable_Code_Point: what shows nothing where it is not
// understood (zero-width spaces and joiners, the byte-order mark, the
// direction marks and embeddings, the variation selectors, ...).
bool IsDefaultIgnorable(char32_t code) noexcept;

// White space or default-ignorable: nothing a reader sees.
inline bool IsInvisible(char32_t code) noexcept { return IsWhiteSpace(code) || IsDefaultIgnorable(code); }

// The general categories of punctuation that open, close and quote: Ps,
// Pe, Pi, Pf and Po. (Pc and Pd, the connectors and dashes, join words.)
enum class Punctuation { None, Open, Close, InitialQuote, FinalQuote, Other };
Punctuation PunctuationOf(char32_t code) noexcept;

// Bidi_Paired_Bracket: the bracket that closes an opening one ("(" → ")",
// "（" → "）", "「" → "」") or opens a closing one; nothing for a character
// that is no paired bracket.
struct PairedBracket {
  char32_t Pair;
  bool Opens;  // Bidi_Paired_Bracket_Type Open, else Close
};
std::optional<PairedBracket> PairedBracketOf(char32_t code) noexcept;

}  // namespace marbelo
