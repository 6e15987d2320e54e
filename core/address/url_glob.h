#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/text.h"

namespace marbelo {

// A pattern that cannot be expanded: "bad pattern at position N: WHAT",
// N counting the pattern's characters from 1.
class BadPattern : public Error {
 public:
  BadPattern(std::size_t position, std::string what);
  std::size_t Position() const noexcept { return position_; }
  const std::string& What() const noexcept { return what_; }

 private:
  std::size_t position_;
  std::string what_;
};

// An address pattern read as curl reads its URL globbing: numeric ranges
// [N-M] zero-padded to the width of N's text, letter ranges [a-z], either
// with a step [N-M:S], sets {one,two}, several of them multiplied out with
// the rightmost changing fastest, a backslash keeping [ ] { } (and, in a
// set, any character) literal, and "[]" and an IPv6 address in brackets
// taken as they stand.
class UrlGlob {
 public:
  // At most this many addresses: the count must fit a signed 64-bit number.
  static constexpr std::uint64_t kMostAddresses = std::uint64_t{1} << 63;

  // Throws BadPattern where curl refuses the pattern, and for more than
  // kMostAddresses addresses.
  explicit UrlGlob(TextView pattern);

  // The number of addresses, known before the first one is made.
  std::uint64_t Count() const noexcept { return count_; }

  // The addresses in order, each made from the one before by redoing only
  // what follows the glob that changed.
  class Addresses {
   public:
    explicit Addresses(const UrlGlob& glob);
    TextView Current() const noexcept { return address_; }
    // False after the last address.
    bool Next();

   private:
    void LayFrom(std::size_t piece);

    const UrlGlob& glob_;
    Text address_;
    std::vector<std::size_t> starts_;
    std::vector<std::uint64_t> at_;
  };

 private:
  // A literal text (Size 1), a set, or a range of numbers or letters.
  struct Piece {
    enum class Kind { Literal, Set, Numbers, Letters } Type = Kind::Literal;
    std::vector<Text> Texts;  // the literal, or the set's elements
    std::uint64_t First = 0, Step = 1, Size = 1;
    std::size_t Width = 0;  // of a range of numbers

    void AppendValue(std::uint64_t index, Text& out) const;
  };

  std::vector<Piece> pieces_;
  std::uint64_t count_ = 1;

  friend class UrlGlobParser;
};

}  // namespace marbelo
