#pragma once
#include <optional>
#include <string>

#include "core/text.h"

namespace marbelo {

// The system's IDNA conversion of a host name (UTF-8) to the ASCII form
// clients look it up by: each label beyond ASCII as "xn--" and Punycode,
// after UTS #46's mapping (case, full-width dots). Each platform brings its
// own: libidn2 (posix/), IdnToAscii (win32/).
class HostAscii {
 public:
  struct Result {
    std::optional<Text> Ascii;  // ASCII, the same bytes in every code; nothing when the system refuses the host
    std::string Refusal;        // then why, in the system's words
  };

  virtual ~HostAscii() = default;
  virtual Result ToAscii(const Utf8Text& host) const = 0;
};

}  // namespace marbelo
