#pragma once
#include <memory>

#include "core/address/host_ascii.h"

namespace marbelo::win {

// The system's IDNA, UTS #46 non-transitional as browsers and libidn2 take
// hosts ("faß.de" keeps its "ß": "xn--fa-hia.de"): ICU's, where Windows has
// it (icu.dll from Windows 10 1903, icuuc.dll from 1703, loaded from the
// system folder only). Where it has none, IdnToAscii, which kernel32
// exports from Windows 7 on and which converts transitionally ("fass.de"):
// a host whose conversion the two would give differently (it holds one of
// UTS #46's deviation characters: ß, ς, ZWJ, ZWNJ) is then refused, with
// the advice to write its xn-- form.
class SystemHostAscii final : public HostAscii {
 public:
  SystemHostAscii();
  ~SystemHostAscii() override;
  Result ToAscii(const Utf8Text& host) const override;
  // Whether the conversion is ICU's.
  bool UsesIcu() const noexcept { return icu_ != nullptr; }

 private:
  class Icu;
  std::unique_ptr<Icu> icu_;
};

}  // namespace marbelo::win
