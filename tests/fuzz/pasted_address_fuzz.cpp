// ReadPastedAddress and FindCounter: any text is taken for one address or
// refused in words (marbelo::Error), never otherwise; the white space
// around it changes nothing; an address taken holds no invisible or control
// character, and its counter's parts give it back.
#include <cstdint>
#include <optional>
#include <string>

#include "core/code_page.h"
#include "core/address/copied_address.h"
#include "core/errors.h"
#include "core/address/unicode_properties.h"
#include "fuzz_check.h"

namespace {

using marbelo::Text;
using marbelo::TextView;
using marbelo::fuzz::Escaped;

// Every host as it is, as a conversion that refuses nothing would give it.
class SameHosts final : public marbelo::HostAscii {
 public:
  Result ToAscii(const marbelo::Utf8Text& host) const override { return {host.Bytes(), ""}; }
};

// The address taken, or the refusal's words.
std::string Outcome(TextView text) {
  try {
    return "address " + marbelo::TakePastedAddress(marbelo::Utf8Text(text), SameHosts()).Bytes();
  } catch (const marbelo::Error& error) {
    return "refused " + error.Message();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text(reinterpret_cast<const char*>(data), size);
  const std::string outcome = Outcome(text);
  MARBELO_FUZZ_CHECK(Outcome(" " + Text(text) + "\r\n") == outcome, Escaped(text) + " -> " + Escaped(outcome));
  if (!outcome.starts_with("address ")) return 0;

  const TextView address = TextView(outcome).substr(8);
  MARBELO_FUZZ_CHECK(!address.empty(), Escaped(text));
  for (std::size_t at = 0; at < address.size();) {
    const marbelo::Utf8Character c = marbelo::DecodeUtf8(address, at);
    MARBELO_FUZZ_CHECK(!marbelo::IsDefaultIgnorable(c.Code) && c.Code >= 0x20 && (c.Code < 0x7F || c.Code > 0x9F) &&
                           c.Code != 0x2028 && c.Code != 0x2029,
                       Escaped(text) + " -> " + Escaped(address));
    at += c.Length;
  }
  const marbelo::CounterSearch search = marbelo::FindCounter(marbelo::Utf8Text(address));
  if (search.Parts) {
    const marbelo::CounterParts& p = *search.Parts;
    const Text& number = p.Number.Bytes();
    MARBELO_FUZZ_CHECK(p.Folder.Bytes() + number + p.Extension.Bytes() == address, Escaped(address));
    MARBELO_FUZZ_CHECK(!number.empty() && number.find_first_not_of("0123456789") == Text::npos, Escaped(address));
  }
  for (const marbelo::PassedRun& run : search.Passed) {
    MARBELO_FUZZ_CHECK(address.substr(run.Run.At, run.Run.Digits.size()) == run.Run.Digits, Escaped(address));
  }
  return 0;
}
