/*
 * Expands curl-style address patterns. UrlGlobParser reads the pattern once, left to right, into
 * UrlGlob's pieces and address count, throwing BadPattern at the first fault; it is a friend so
 * that it can fill pieces_ and count_. Addresses then walks one index per piece like an odometer,
 * the rightmost fastest, and keeps the offset where each piece's text begins in the current
 * address, so each step rebuilds only the text from the changed piece onward.
 */
#include "core/address/url_glob.h"
#include "core/ascii_classes.h"

#include <charconv>
#include <limits>
#include <optional>

namespace marbelo {

// The message and Position() both carry the 1-based position.
BadPattern::BadPattern(std::size_t position, std::string what)
    : Error("bad pattern at position " + std::to_string(position) + ": " + what),
      position_(position),
      what_(std::move(what)) {}

namespace {

// The blanks the C library's number reading skips, as before a step.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The blanks skipped after a range's "-": spaces and tabs only.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A dotted IPv4 address: four numbers of 0 to 255.
bool IsIpv4(TextView text) {
  int parts = 0;
  while (!text.empty()) {
    std::size_t digits = 0;
    unsigned value = 0;
    while (digits < text.size() && IsDigit(text[digits])) value = value * 10 + unsigned(text[digits++] - '0');
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && text[0] == '0')) return false;
    ++parts;
    text.remove_prefix(digits);
    if (text.empty()) break;
    if (text[0] != '.' || text.size() == 1) return false;
    text.remove_prefix(1);
  }
  return parts == 4;
}

// A zone of an IPv6 address, after its "%" (and the "25" of an escaped
// "%"): 1 to 15 bytes, none of them blank, a control or a character that
// ends a host ("/", "?", "#", "@").
bool IsZone(TextView zone) {
  // "25" is dropped only when more follows, so a zone of just "25" stays "25".
  if (zone.size() > 2 && zone.starts_with("25")) zone.remove_prefix(2);
  if (zone.empty() || zone.size() > 15) return false;
  for (const char c : zone) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || TextView("/?#@").find(c) != TextView::npos) return false;
  }
  return true;
}

// An IPv6 address as it stands between brackets in a URL, with an optional
// zone after "%": such brackets are no glob.
bool IsIpv6(TextView text) {
  // The zone begins at the first "%"; the address before it is checked alone.
  if (const std::size_t zone = text.find('%'); zone != TextView::npos) {
    if (!IsZone(text.substr(zone + 1))) return false;
    text = text.substr(0, zone);
  }
  // A leading "::" is the gap; a later "::" sets it while reading, and a second gap is refused.
  int groups = 0;
  bool gap = false;
  if (text.starts_with("::")) {
    gap = true;
    text.remove_prefix(2);
  }
  while (!text.empty()) {
    const std::size_t end = text.find(':');
    const TextView group = text.substr(0, end);
    if (end == TextView::npos && group.find('.') != TextView::npos) {
      if (!IsIpv4(group)) return false;
      groups += 2;
      break;
    }
    if (group.empty() || group.size() > 4) return false;
    for (char c : group) {
      if (!IsHexDigit(c)) return false;
    }
    ++groups;
    if (end == TextView::npos) break;
    text.remove_prefix(end + 1);
    if (text.starts_with(":")) {
      if (gap) return false;
      gap = true;
      text.remove_prefix(1);
    } else if (text.empty()) {
      return false;  // a lone ":" at the end
    }
  }
  // With a gap, "fe80::1" counts two groups and passes; without one, exactly eight are needed.
  return gap ? groups <= 7 : groups == 8;
}

}  // namespace

// Reads the pattern from left to right and stops at the first fault, as
// curl does; positions count from 1.
class UrlGlobParser {
 public:
  UrlGlobParser(UrlGlob& glob, TextView pattern) : glob_(glob), pattern_(pattern) {}

  // The tests run in this order: an escaped bracket or brace, then "[" taken as text, then a glob,
  // then a stray closer, then any other byte.
  void Parse() {
    while (at_ < pattern_.size()) {
      const char c = pattern_[at_];
      // A backslash before any other character stays in the text as it is.
      if (c == '\\' && at_ + 1 < pattern_.size() && TextView("[]{}").find(pattern_[at_ + 1]) != TextView::npos) {
        Literal(pattern_.substr(at_ + 1, 1), 2);
      } else if (c == '[' && LiteralBrackets()) {
        continue;
      } else if (c == '[' || c == '{') {
        // The pending text becomes its own piece first, so the pieces keep the pattern's order.
        EndLiteral();
        const std::size_t start = at_;
        UrlGlob::Piece piece = c == '[' ? Range() : Set();
        Add(std::move(piece), start);
      } else if (c == ']' || c == '}') {
        Refuse(at_, std::string("unmatched '") + c + "'");
      } else {
        Literal(pattern_.substr(at_, 1), 1);
      }
    }
    EndLiteral();
  }

 private:
  // curl takes at most 99 parts: literal texts and globs.
  static constexpr std::size_t kMostPieces = 99;

  // Indexes count from 0 in the parser; the error counts from 1.
  [[noreturn]] static void Refuse(std::size_t index, std::string what) { throw BadPattern(index + 1, std::move(what)); }

  // Past the end it gives '\0', which no test below accepts, so reads need no bound check.
  char At(std::size_t index) const { return index < pattern_.size() ? pattern_[index] : '\0'; }

  // Text that stands as it is, from `length` characters of the pattern.
  void Literal(TextView text, std::size_t length) {
    // The start of a run of text, for the error if its piece is refused.
    if (literal_.empty()) literalStart_ = at_;
    literal_ += text;
    at_ += length;
  }

  // "[]" and an IPv6 address in brackets are part of the text.
  bool LiteralBrackets() {
    // Only up to the first "]": "[]" and "[::1]" stay as text, while "[1-5]" is no IPv6 address
    // and is read as a range.
    const std::size_t close = pattern_.find(']', at_ + 1);
    if (close == TextView::npos) return false;
    const TextView inside = pattern_.substr(at_ + 1, close - at_ - 1);
    if (!inside.empty() && !IsIpv6(inside)) return false;
    Literal(pattern_.substr(at_, close - at_ + 1), close - at_ + 1);
    return true;
  }

  void EndLiteral() {
    if (literal_.empty()) return;
    UrlGlob::Piece piece;
    piece.Texts.push_back(std::move(literal_));
    literal_.clear();
    Add(std::move(piece), literalStart_);
  }

  void Add(UrlGlob::Piece piece, std::size_t start) {
    // Both limits are checked before the glob changes, so a refused piece leaves no trace.
    if (glob_.pieces_.size() == kMostPieces) Refuse(start, "more than 99 parts (globs and the texts between them)");
    // Size is at least 1 for every piece, so the division is defined; the product may reach 2^63
    // exactly and no more.
    if (glob_.count_ > UrlGlob::kMostAddresses / piece.Size) Refuse(start, "more than 2^63 addresses");
    glob_.count_ *= piece.Size;
    glob_.pieces_.push_back(std::move(piece));
  }

  // A decimal number of 64 bits at at_; nothing when there is no digit.
  std::optional<std::uint64_t> Number() {
    const std::size_t start = at_;
    std::uint64_t value = 0;
    // from_chars takes neither a sign nor a blank, so the callers skip those first.
    const auto [end, fault] = std::from_chars(pattern_.data() + at_, pattern_.data() + pattern_.size(), value);
    if (end == pattern_.data() + at_) return std::nullopt;
    at_ = static_cast<std::size_t>(end - pattern_.data());
    // The position of the number's first digit, after at_ has moved past it.
    if (fault == std::errc::result_out_of_range) Refuse(start, "a number past 18446744073709551615");
    return value;
  }

  // [N-M], [a-z], either with ":S".
  UrlGlob::Piece Range() {
    const std::size_t open = at_++;
    UrlGlob::Piece piece;
    std::uint64_t first = 0, last = 0;
    const char start = At(at_);
    std::size_t lastAt = 0;
    if (IsLetter(start)) {
      // From a letter to any character up to 25 further on.
      piece.Type = UrlGlob::Piece::Kind::Letters;
      first = static_cast<unsigned char>(start);
      if (At(++at_) != '-') Refuse(at_, "expected '-' after the range's first letter");
      lastAt = ++at_;
      if (at_ == pattern_.size()) Refuse(at_, "expected a character after '-'");
      last = static_cast<unsigned char>(pattern_[at_++]);
    } else if (IsDigit(start)) {
      piece.Type = UrlGlob::Piece::Kind::Numbers;
      first = *Number();
      // The width counts the first number's digits as typed, zeros included: "[001-100]" pads to
      // 3.
      piece.Width = at_ - open - 1;
      if (At(at_) != '-') Refuse(at_, "expected '-' after the range's first number");
      ++at_;
      while (IsBlank(At(at_))) ++at_;
      lastAt = at_;
      const auto number = Number();
      if (!number) Refuse(at_, "expected a number after '-'");
      last = *number;
    } else {
      Refuse(at_, "a range starts with a digit or a letter");
    }
    std::size_t stepAt = 0;
    bool stepGiven = false;
    if (At(at_) == ':') {
      ++at_;
      while (IsSpace(At(at_))) ++at_;
      // Blanks and one "+" may come before the step.
      if (At(at_) == '+') ++at_;
      stepAt = at_;
      const auto step = Number();
      if (!step) Refuse(at_, "expected a step after ':'");
      piece.Step = *step;
      stepGiven = true;
    }
    if (At(at_) != ']') Refuse(at_, "expected ']' to close the range");
    ++at_;

    // These checks follow the closing "]", so a missing "]" is reported first.
    if (last < first) Refuse(lastAt, "the range runs from high to low");
    if (piece.Type == UrlGlob::Piece::Kind::Letters && last - first > 25) {
      Refuse(lastAt, "a range of letters spans at most 26 characters");
    }
    if (stepGiven && piece.Step == 0) Refuse(stepAt, "the step is 0");
    // A step of 1 always passes; [1-5:10] and [3-3:2] are refused.
    if (stepGiven && piece.Step > 1 && piece.Step > last - first) Refuse(stepAt, "the step is larger than the range");
    // Without ":S" the step is the default 1. [1-10:3] gives (10-1)/3 = 3 steps, so Size 4: 1, 4,
    // 7, 10.
    const std::uint64_t steps = (last - first) / piece.Step;
    if (steps >= UrlGlob::kMostAddresses) Refuse(open, "more than 2^63 addresses");
    piece.First = first;
    piece.Size = steps + 1;
    return piece;
  }

  // {one,two,...}: a backslash keeps any character.
  UrlGlob::Piece Set() {
    const std::size_t open = at_++;
    UrlGlob::Piece piece;
    piece.Type = UrlGlob::Piece::Kind::Set;
    Text element;
    for (;;) {
      // A backslash as the last character leaves the set open.
      if (at_ >= pattern_.size() || (pattern_[at_] == '\\' && at_ + 1 == pattern_.size())) {
        Refuse(open, "'{' is not closed");
      }
      const char c = pattern_[at_];
      if (c == '\\') {
        element += pattern_[at_ + 1];
        at_ += 2;
      } else if (c == ',' || c == '}') {
        // Empty elements are kept ("{a,}" gives "a" and ""); only a set that is a single empty
        // element is refused.
        piece.Texts.push_back(std::move(element));
        element.clear();
        if (c == '}' && piece.Texts.size() == 1 && piece.Texts[0].empty()) Refuse(at_, "the set is empty");
        ++at_;
        if (c == '}') break;
      } else if (c == '{' || c == '[') {
        Refuse(at_, std::string("a set cannot hold a '") + c + "'");
      } else if (c == ']') {
        Refuse(at_, "unmatched ']' in a set");
      } else {
        element += c;
        ++at_;
      }
    }
    // Duplicates are kept, each giving its own address.
    piece.Size = piece.Texts.size();
    return piece;
  }

  UrlGlob& glob_;
  TextView pattern_;
  std::size_t at_ = 0;
  Text literal_;  // the text since the last glob
  std::size_t literalStart_ = 0;
};

// Parsing happens at construction; a bad pattern throws before any UrlGlob exists.
UrlGlob::UrlGlob(TextView pattern) { UrlGlobParser(*this, pattern).Parse(); }

// `index` runs from 0 to Size-1; the value First + index * Step never passes the range's last.
void UrlGlob::Piece::AppendValue(std::uint64_t index, Text& out) const {
  switch (Type) {
    case Kind::Literal: out += Texts[0]; return;
    case Kind::Set: out += Texts[index]; return;
    case Kind::Letters: out += static_cast<char>(First + index * Step); return;
    case Kind::Numbers: {
      // 20 digits hold the largest 64-bit number.
      char digits[20];
      const auto end = std::to_chars(digits, digits + sizeof digits, First + index * Step).ptr;
      const auto length = static_cast<std::size_t>(end - digits);
      // [08-10] has width 2 and gives "08", "09", "10"; a longer number is never cut.
      if (length < Width) out.append(Width - length, '0');
      out.append(digits, length);
      return;
    }
  }
}

// Every index starts at 0, so the first address is each piece's first value; an empty pattern
// gives one empty address.
UrlGlob::Addresses::Addresses(const UrlGlob& glob)
    : glob_(glob), starts_(glob.pieces_.size()), at_(glob.pieces_.size(), 0) {
  LayFrom(0);
}

void UrlGlob::Addresses::LayFrom(std::size_t piece) {
  // Cuts the address back to where `piece` begins and lays every piece from there on again,
  // recording the new starts.
  address_.resize(piece < starts_.size() ? starts_[piece] : address_.size());
  for (std::size_t p = piece; p < starts_.size(); ++p) {
    starts_[p] = address_.size();
    glob_.pieces_[p].AppendValue(at_[p], address_);
  }
}

// The rightmost piece that can still move steps on and every piece after it goes back to 0:
// "{a,b}[1-2]" gives a1, a2, b1, b2. After the last address it returns false and leaves that
// address as it is.
bool UrlGlob::Addresses::Next() {
  for (std::size_t p = at_.size(); p-- > 0;) {
    if (at_[p] + 1 < glob_.pieces_[p].Size) {
      ++at_[p];
      for (std::size_t q = p + 1; q < at_.size(); ++q) at_[q] = 0;
      LayFrom(p);
      return true;
    }
  }
  return false;
}

}  // namespace marbelo
