// SplitCopiedAddress: the split exists exactly when the text holds "http:",
// a "." after its last "/" and no lone "/" at the front; a split keeps the
// four invariants of its parts.
#include <cstdint>
#include <optional>
#include <string>

#include "core/address/copied_address.h"
#include "fuzz_check.h"

namespace {

using marbelo::AddressParts;
using marbelo::Text;
using marbelo::TextView;
using marbelo::fuzz::Escaped;

bool ShouldSplit(TextView text) {
  if (text.find("http:") == TextView::npos) return false;
  const std::size_t slash = text.rfind('/');
  if (slash == 0) return false;
  const TextView name = slash == TextView::npos ? text : text.substr(slash + 1);
  return name.find('.') != TextView::npos;
}

std::string Show(TextView text, const AddressParts& parts) {
  return Escaped(text) + " split into " + Escaped(parts.Folder.Bytes()) + " " + Escaped(parts.FirstNumber.Bytes()) +
         " " + Escaped(parts.Extension.Bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TextView text(reinterpret_cast<const char*>(data), size);
  const std::optional<AddressParts> split = marbelo::SplitCopiedAddress(marbelo::Cp1251Text(text));
  const bool should = ShouldSplit(text);
  MARBELO_FUZZ_CHECK(split.has_value() == should, Escaped(text) + (should ? " should split" : " should not split"));
  if (!split) return 0;

  const AddressParts& p = *split;
  const Text &folder = p.Folder.Bytes(), &number = p.FirstNumber.Bytes(), &extension = p.Extension.Bytes();
  MARBELO_FUZZ_CHECK(folder + number + extension == text, Show(text, p));
  MARBELO_FUZZ_CHECK(number.find_first_of("/.") == Text::npos, Show(text, p));
  MARBELO_FUZZ_CHECK(extension.find('/') == Text::npos, Show(text, p));
  MARBELO_FUZZ_CHECK(!extension.empty() && extension.front() == '.', Show(text, p));
  MARBELO_FUZZ_CHECK(folder.empty() || folder.back() == '/', Show(text, p));
  // The folder holds no "/" only when the text has none.
  MARBELO_FUZZ_CHECK(!folder.empty() || text.find('/') == TextView::npos, Show(text, p));
  return 0;
}
