#include "core/code_page.h"

#include <array>
#include <cstdint>

namespace marbelo {
namespace {

// Windows-1251, bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
// 0x98 is unassigned and maps to U+0098, as the system does, so it round-trips.
constexpr std::array<char16_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t ByteToUtf16(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return static_cast<char16_t>(0x0410 + (b - 0xC0));
  return kHighTable[b - 0x80];
}

// Returns -1 when the character has no byte in the code page.
int Utf16ToByte(char16_t c) {
  if (c < 0x80) return c;
  if (c >= 0x0410 && c <= 0x044F) return 0xC0 + (c - 0x0410);
  for (std::size_t i = 0; i < kHighTable.size(); ++i) {
    if (kHighTable[i] == c) return static_cast<int>(0x80 + i);
  }
  return -1;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

// The character at unit `at` of a UTF-16 text and its length in units: a
// surrogate pair is one character, half of one is U+FFFD.
struct Utf16Character {
  char32_t Code;
  std::size_t Length;
};
Utf16Character DecodeUtf16(std::u16string_view text, std::size_t at) {
  const char16_t c = text[at];
  if (c >= 0xD800 && c < 0xDC00 && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] < 0xE000) {
    return {0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[at + 1] - 0xDC00), 2};
  }
  if (c >= 0xD800 && c < 0xE000) return {kReplacement, 1};
  return {c, 1};
}

}  // namespace

Text Utf16ToCp1251(std::u16string_view text, Unmappable policy) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const int b = Utf16ToByte(text[i]);
    if (b >= 0) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (policy == Unmappable::QuestionPerUnit) {
      out += '?';
      ++i;
      continue;
    }
    const Utf16Character c = DecodeUtf16(text, i);
    i += c.Length;
    if (policy == Unmappable::Question) {
      out += '?';
    } else {
      out += "&#" + std::to_string(static_cast<std::uint32_t>(c.Code)) + ";";
    }
  }
  return out;
}

std::u16string Cp1251ToUtf16(TextView text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += ByteToUtf16(static_cast<unsigned char>(c));
  return out;
}

std::string Cp1251ToUtf8(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, ByteToUtf16(static_cast<unsigned char>(c)));
  return out;
}

Utf8Character DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byteAt(at);
  if (b < 0x80) return {b, 1};
  // The well-formed sequences of the Unicode standard: no overlong form, no
  // surrogate, nothing past U+10FFFF. Only the second byte has a narrower
  // range than 80..BF.
  std::size_t extra = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
    cp = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    cp = b & 0x0Fu;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    cp = b & 0x07u;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {  // a stray continuation byte, or a byte that never starts a sequence
    return {kReplacement, 1};
  }
  std::size_t k = 1;
  for (; k <= extra && at + k < text.size(); ++k) {
    const unsigned char cont = byteAt(at + k);
    if (cont < low || cont > high) break;
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (cont & 0x3Fu);
  }
  // One U+FFFD for a broken sequence as far as it was valid, so that the byte
  // that broke it is read again on its own.
  if (k <= extra) return {kReplacement, k};
  return {cp, extra + 1};
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = DecodeUtf8(text, i);
    AppendUtf16(out, c.Code);
    i += c.Length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf16Character c = DecodeUtf16(text, i);
    AppendUtf8(out, c.Code);
    i += c.Length;
  }
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); i += DecodeUtf8(text, i).Length) ++characters;
  return characters;
}

}  // namespace marbelo
