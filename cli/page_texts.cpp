#include "page_texts.h"

#include <algorithm>

#include "core/address_counter.h"
#include "core/errors.h"
#include "core/number_text.h"
#include "core/pasted_address.h"
#include "core/url_text.h"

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

// A glob's own characters in an address, kept literal.
std::string GlobLiteral(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == '{' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Which number is counted, where the file name has others: they are said,
// and the pattern that counts the nearest of them.
std::string CounterNote(const std::string& address, const CounterParts& parts) {
  const TextView segment = LastPathSegment(TextView(address).substr(0, address.find_first_of("?#", parts.Folder.size())));
  const std::string name(segment);
  std::string others;
  for (const DigitRun& run : parts.OtherCandidates) others += (others.empty() ? "" : ", ") + run.Digits;
  const DigitRun& nearest = parts.OtherCandidates.back();
  const std::string pattern = GlobLiteral(address.substr(0, nearest.At)) + "[" + nearest.Digits + "-LAST]" +
                              GlobLiteral(address.substr(nearest.At + nearest.Digits.size()));
  return "counting the " + parts.Number + " in " + name + ", not the " + others +
         "; --glob counts another, as in --glob '" + pattern + "'";
}

}  // namespace

PageTexts ResolvePageTexts(const PageRequest& request, const HostAscii& hosts) {
  // The window's starting values, where neither the address nor an option
  // gives a part.
  PageTexts texts;
  texts.First.assign(1, '0');
  texts.Last = TrimPasted(Utf8Text(request.Last));
  if (request.Address) {
    const std::string address = TakePastedAddress(Utf8Text(*request.Address), hosts);
    const auto parts = SplitAtCounter(address);
    if (!parts) {
      throw Error("the address '" + address + "' has no number to count: neither its path nor its query holds a digit");
    }
    texts.Folder = parts->Folder;
    texts.First = parts->Number;
    texts.Extension = parts->Extension;
    texts.PadWidth = CopiedNumberWidth(parts->Number);
    texts.WideNumbers = true;
    texts.ShowsLastSegment = true;
    if (!parts->OtherCandidates.empty()) texts.Notes.push_back(CounterNote(address, *parts));
  }
  if (request.Folder) texts.Folder = Utf8Text(*request.Folder);
  if (request.First) {
    texts.First = Utf8Text(*request.First);
    texts.WideNumbers = true;
  }
  if (request.Extension) texts.Extension = Utf8Text(*request.Extension);
  if (request.Pad) texts.PadWidth = WidthOption(request);
  return texts;
}

PageNumbers ReadNumbers(const PageTexts& texts, ProgressDisplay& progress) {
  RefuseBeyondAscii(texts.Last);
  if (texts.WideNumbers) {
    TextToInt64(texts.Last);  // the last number's error comes first, as in the window
    RefuseBeyondAscii(texts.First);
    return ReadWidePageNumbers(texts.First, texts.Last, texts.PadWidth, progress);
  }
  const std::int32_t last = TextToInt(texts.Last);
  RefuseBeyondAscii(texts.First);
  if (last < 0) {
    TextToInt(texts.First);  // a first number that is none is said first, as in the window
    throw Error("the last number '" + texts.Last + "' is below 0: a page counts up to a last number of 0 or more");
  }
  return ReadPageNumbers(texts.First, texts.Last, texts.PadWidth, progress);
}

}  // namespace marbelo::cli
