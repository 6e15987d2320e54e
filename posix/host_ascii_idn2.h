#pragma once
#include "core/address/host_ascii.h"

namespace marbelo::posix {

// libidn2's lookup conversion: IDNA2008 after UTS #46's non-transitional
// mapping, as browsers look hosts up ("faß.de" keeps its "ß").
class Idn2HostAscii final : public HostAscii {
 public:
  Result ToAscii(const Utf8Text& host) const override;
};

}  // namespace marbelo::posix
