#include "host_ascii_idn2.h"

#include <idn2.h>

#include <cstdint>
#include <memory>

namespace marbelo::posix {

HostAscii::Result Idn2HostAscii::ToAscii(const Utf8Text& text) const {
  const TextView host = text.Bytes();
  // libidn2 reads up to a NUL: one inside would cut the host short unseen.
  if (host.find('\0') != TextView::npos) return {std::nullopt, "the host holds a NUL character"};
  const Text terminated(host);
  std::uint8_t* ascii = nullptr;
  const int status = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(terminated.c_str()), &ascii,
                                    IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
  const std::unique_ptr<std::uint8_t, void (*)(void*)> owned(ascii, idn2_free);
  if (status != IDN2_OK) return {std::nullopt, idn2_strerror(status)};
  return {Text(reinterpret_cast<const char*>(ascii)), ""};
}

}  // namespace marbelo::posix
