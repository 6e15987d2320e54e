#include "page_texts.h"

#include <algorithm>

#include "core/address_counter.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/page_writer.h"

namespace marbelo::cli {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The number texts reach TextToInt only in ASCII, where its message quotes
// them as typed; any other character makes no number.
void RefuseBeyondAscii(const std::string& text) {
  if (!IsAscii(text)) throw EConvertError("'" + text + "' is not a valid integer value");
}

std::size_t WidthOption(const PageRequest& request) {
  if (!request.PadIsNumber) return CharacterCount(*request.Pad);
  const std::string text = Utf8Text(*request.Pad);
  RefuseBeyondAscii(text);
  const std::int32_t width = TextToInt(text);
  if (width < 0) throw Error("the width '" + text + "' is below 0");
  return static_cast<std::size_t>(width);
}

}  // namespace

PageTexts ResolvePageTexts(const PageRequest& request) {
  // The window's starting values, where neither the address nor an option
  // gives a part.
  PageTexts texts{"", "0", Utf8Text(request.Last), 1, ""};
  if (request.Address) {
    const std::string address = Utf8Text(*request.Address);
    const auto parts = SplitAtCounter(address);
    if (!parts) throw Error("the address '" + address + "' has no number to count: its path holds no digit");
    texts.Folder = parts->Folder;
    texts.First = parts->Number;
    texts.Extension = parts->Extension;
    texts.PadWidth = CopiedNumberWidth(parts->Number);
  }
  if (request.Folder) texts.Folder = Utf8Text(*request.Folder);
  if (request.First) texts.First = Utf8Text(*request.First);
  if (request.Extension) texts.Extension = Utf8Text(*request.Extension);
  if (request.Pad) texts.PadWidth = WidthOption(request);
  return texts;
}

PageNumbers ReadNumbers(const PageTexts& texts, ProgressDisplay& progress) {
  RefuseBeyondAscii(texts.Last);
  const std::int32_t last = TextToInt(texts.Last);
  RefuseBeyondAscii(texts.First);
  if (last < 0) {
    TextToInt(texts.First);  // a first number that is none is said first, as in the window
    throw Error("the last number '" + texts.Last + "' is below 0: a page counts up to a last number of 0 or more");
  }
  return ReadPageNumbers(texts.First, texts.Last, texts.PadWidth, progress);
}

}  // namespace marbelo::cli
