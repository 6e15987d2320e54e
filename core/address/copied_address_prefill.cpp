#include "core/address/copied_address.h"

namespace marbelo {

std::optional<AddressParts> SplitCopiedAddress(const Cp1251Text& copied) {
  const TextView text = copied.Bytes();
  if (text.find("http:") == TextView::npos) return std::nullopt;

  // Positions count from 1, 0 meaning "not met": the backward scan keeps
  // overwriting the dot, so it ends on the first "." after the last "/".
  std::size_t dot = 0;
  std::size_t slash = 0;
  for (std::size_t position = text.size(); position >= 1; --position) {
    const char c = text[position - 1];
    if (c == '.') dot = position;
    if (c == '/') {
      slash = position;
      break;
    }
  }
  if (dot == 0 || slash == 1) return std::nullopt;

  return AddressParts{
      .Folder = Cp1251Text(text.substr(0, slash)),
      .FirstNumber = Cp1251Text(text.substr(slash, dot - 1 - slash)),
      .Extension = Cp1251Text(text.substr(dot - 1)),
  };
}

}  // namespace marbelo
