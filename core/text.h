#pragma once
#include <compare>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace marbelo {

// Bytes, whatever they encode: what the page's lines and files are made of.
using Text = std::string;
using TextView = std::string_view;

// A text in the code one front end takes from its user, which cannot be
// passed for a text in the other's without a named conversion (code_page.h):
//
//   Cp1251Text  the window's: its fields' texts in Windows-1251, one byte a
//               character, written into its page as typed;
//   Utf8Text    the command line's: its arguments, addresses and messages
//               in UTF-8.
//
// Its bytes are Bytes(); where a text's code does not matter (digits,
// the page's bytes), they are taken as they are. Made from bytes only
// by naming the code; from a literal of the source's, as it stands.
template <typename Code>
class CodedText {
 public:
  CodedText() = default;
  explicit CodedText(Text bytes) : bytes_(std::move(bytes)) {}
  explicit CodedText(TextView bytes) : bytes_(bytes) {}
  // A literal in the source, as a table of texts writes one.
  CodedText(const char* bytes) : bytes_(bytes) {}  // NOLINT(google-explicit-constructor)

  const Text& Bytes() const noexcept { return bytes_; }
  Text& Bytes() noexcept { return bytes_; }

  friend bool operator==(const CodedText&, const CodedText&) = default;
  friend auto operator<=>(const CodedText&, const CodedText&) = default;
  friend std::ostream& operator<<(std::ostream& out, const CodedText& text) { return out << text.bytes_; }

 private:
  Text bytes_;
};

struct Cp1251Code;
struct Utf8Code;
using Cp1251Text = CodedText<Cp1251Code>;
using Utf8Text = CodedText<Utf8Code>;

}  // namespace marbelo
