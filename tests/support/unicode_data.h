#pragma once
// The Unicode Character Database's own files, read by the tests for their
// expectations: the code points of a property, a general category, the
// bracket pairs. MARBELO_UCD_DIR names the folder (Debian's unicode-data),
// as the build made its tables from it.
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace marbelo::test {

struct UcdRange {
  char32_t First, Last;
};

// The data fields of a UCD file's lines, without comments.
inline std::vector<std::vector<std::string>> UcdLines(const std::string& file) {
  const std::string path = std::string(MARBELO_UCD_DIR) + "/" + file;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string> fields;
    for (std::size_t start = 0; start <= line.size();) {
      const std::size_t end = std::min(line.find(';', start), line.size());
      std::string field = line.substr(start, end - start);
      field.erase(0, field.find_first_not_of(" \t"));
      field.erase(field.find_last_not_of(" \t\r") + 1);
      fields.push_back(field);
      start = end + 1;
    }
    if (fields.size() > 1) lines.push_back(std::move(fields));
  }
  return lines;
}

inline char32_t UcdCode(const std::string& hex) { return static_cast<char32_t>(std::stoul(hex, nullptr, 16)); }

inline UcdRange UcdCodeRange(const std::string& field) {
  const std::size_t dots = field.find("..");
  if (dots == std::string::npos) return {UcdCode(field), UcdCode(field)};
  return {UcdCode(field.substr(0, dots)), UcdCode(field.substr(dots + 2))};
}

// The ranges a property file lists for a property: PropList.txt's
// "White_Space", DerivedCoreProperties.txt's "Default_Ignorable_Code_Point".
inline std::vector<UcdRange> UcdPropertyRanges(const std::string& file, const std::string& property) {
  std::vector<UcdRange> ranges;
  for (const auto& fields : UcdLines(file)) {
    if (fields[1] == property) ranges.push_back(UcdCodeRange(fields[0]));
  }
  return ranges;
}

// The ranges of UnicodeData.txt whose general category is `category` ("Ps", "Po", ...).
inline std::vector<UcdRange> UcdCategoryRanges(const std::string& category) {
  std::vector<UcdRange> ranges;
  char32_t first = 0;
  for (const auto& fields : UcdLines("UnicodeData.txt")) {
    const char32_t code = UcdCode(fields[0]);
    if (fields[1].ends_with(", First>")) {
      first = code;
      continue;
    }
    const char32_t start = fields[1].ends_with(", Last>") ? first : code;
    if (fields[2] == category) ranges.push_back({start, code});
  }
  return ranges;
}

// BidiBrackets.txt: each bracket, its pair, and whether it opens.
struct UcdBracket {
  char32_t Code, Pair;
  bool Opens;
};
inline std::vector<UcdBracket> UcdBrackets() {
  std::vector<UcdBracket> brackets;
  for (const auto& fields : UcdLines("BidiBrackets.txt")) {
    brackets.push_back({UcdCode(fields[0]), UcdCode(fields[1]), fields[2] == "o"});
  }
  return brackets;
}

// A code point in UTF-8.
inline std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace marbelo::test
