#pragma once
#include "core/host_ascii.h"

namespace marbelo::win {

// The system's IdnToAscii, which kernel32 exports from Windows 7 on.
class SystemHostAscii final : public HostAscii {
 public:
  Result ToAscii(TextView host) const override;
};

}  // namespace marbelo::win
