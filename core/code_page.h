#pragma once
#include <string>
#include <string_view>

#include "core/text.h"

namespace marbelo {

// What becomes of a character that Windows-1251 cannot hold.
enum class Unmappable {
  Question,         // "?", as the system's own conversion does
  QuestionPerUnit,  // "?" for each UTF-16 unit, a surrogate pair's two as well:
                    // every position of the result is the same position of the text
  HtmlReference,    // "&#NNNN;", so a page link still names the character
};

Text Utf16ToCp1251(std::u16string_view text, Unmappable policy);
std::u16string Cp1251ToUtf16(TextView text);

std::string Cp1251ToUtf8(TextView text);

// UTF-8 read as the Unicode standard reads it: a broken sequence, as far as
// it was valid, is one U+FFFD; so is half of a UTF-16 pair.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The character at byte `at` (less than the text's size) and its length in bytes.
struct Utf8Character {
  char32_t Code;
  std::size_t Length;
};
Utf8Character DecodeUtf8(std::string_view text, std::size_t at);
// The number of characters, a broken sequence counting as one.
std::size_t Utf8Length(std::string_view text);

}  // namespace marbelo
