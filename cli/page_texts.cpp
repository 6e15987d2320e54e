#include "page_texts.h"

#include "core/address_split.h"
#include "core/errors.h"
#include "core/number_text.h"

namespace marbelo::cli {
namespace {

// One byte for every unit of the argument, so that the split's lengths index
// the argument itself; only ASCII characters take part in a split.
template <typename Char>
Text UnitForUnit(std::basic_string_view<Char> text) {
  if constexpr (sizeof(Char) == 1) {
    return Text(text);
  } else {
    Text bytes(text.size(), '?');
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] < 0x80) bytes[i] = static_cast<char>(text[i]);
    }
    return bytes;
  }
}

// The rule of the split that refuses the text.
std::string WhyNoSplit(TextView text) {
  if (text.find("http:") == TextView::npos) return "it holds no \"http:\"";
  const std::size_t slash = text.rfind('/');
  const std::size_t dot = text.find('.', slash == TextView::npos ? 0 : slash + 1);
  if (dot == TextView::npos) return "it has no \".\" after its last \"/\"";
  return "its only \"/\" is its first character";
}

struct NativeParts {
  NativeString Folder, FirstNumber, Extension;
};

NativeParts SplitAddress(NativeStringView address) {
  const Text units = UnitForUnit(address);
  const auto parts = SplitCopiedAddress(units);
  if (!parts) {
    throw Error("the address '" + MessageText(address) + "' does not split into folder, number and extension: " +
                WhyNoSplit(units));
  }
  const std::size_t folder = parts->Folder.size(), first = parts->FirstNumber.size();
  return {NativeString(address.substr(0, folder)), NativeString(address.substr(folder, first)),
          NativeString(address.substr(folder + first))};
}

std::size_t PadWidth(const PageRequest& request) {
  if (!request.PadIsNumber) return NumberText(request.Pad).size();
  const std::int32_t width = TextToInt(NumberText(request.Pad));
  if (width < 0) throw Error("the width '" + MessageText(request.Pad) + "' is below 0");
  return static_cast<std::size_t>(width);
}

}  // namespace

PageTexts ResolvePageTexts(const PageRequest& request) {
  // The window's starting values, where neither the address nor an option
  // gives a part.
  NativeParts parts{NativeString(), FromAscii("0"), NativeString()};
  if (request.Address) parts = SplitAddress(*request.Address);
  if (request.Folder) parts.Folder = *request.Folder;
  if (request.First) parts.FirstNumber = *request.First;
  if (request.Extension) parts.Extension = *request.Extension;

  PageTexts texts;
  texts.PadWidth = PadWidth(request);
  texts.Last = NumberText(request.Last);
  texts.First = NumberText(parts.FirstNumber);
  texts.Folder = LinkText(parts.Folder);
  texts.Extension = LinkText(parts.Extension);
  return texts;
}

}  // namespace marbelo::cli
