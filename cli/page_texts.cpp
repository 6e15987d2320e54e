#include "page_texts.h"

#include <algorithm>

#include "core/copied_address.h"
#include "core/errors.h"
#include "core/number_text.h"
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

std::size_t WidthOption(const NativeString& option) {
  const std::string text = Utf8Text(option);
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

CommandLinePage ResolvePage(const RunRequest& run, const HostAscii& hosts) {
  // The window's starting values, where neither the address nor an option
  // gives a part.
  CommandLinePage page;
  PageRequest& request = page.Request;
  request.Last = TrimPasted(Utf8Text(run.Last));
  if (run.Output) request.File = *run.Output;
  if (run.Address) {
    const std::string address = TakePastedAddress(Utf8Text(*run.Address), hosts);
    const auto parts = SplitAtCounter(address);
    if (!parts) {
      throw Error("the address '" + address + "' has no number to count: neither its path nor its query holds a digit");
    }
    request.Folder = parts->Folder;
    request.First = parts->Number;
    request.Extension = parts->Extension;
    request.Width = CopiedNumberWidth(parts->Number);
    page.Numbers = NumberRules::Wide;
    page.ShowsLastSegment = true;
    if (!parts->OtherCandidates.empty()) page.Notes.push_back(CounterNote(address, *parts));
  }
  for (const auto& [input, value] : run.Inputs) {
    request.Input(input) = Utf8Text(value);
    // The window counts a zeros text's bytes; the command line its characters, as a user counts them.
    if (input == PageInput::Zeros) request.Width = CharacterCount(value);
    if (input == PageInput::First) page.Numbers = NumberRules::Wide;
  }
  if (run.Width) request.Width = WidthOption(*run.Width);
  return page;
}

PageNumbers ReadNumbers(const CommandLinePage& page, ProgressDisplay& progress) {
  const PageRequest& request = page.Request;
  RefuseBeyondAscii(request.Last);
  switch (page.Numbers) {
    case NumberRules::Wide:
      TextToInt64(request.Last);  // the last number's error comes first, as in the window
      RefuseBeyondAscii(request.First);
      break;
    case NumberRules::Window:
      if (TextToInt(request.Last) < 0) {
        RefuseBeyondAscii(request.First);
        TextToInt(request.First);  // a first number that is none is said first, as in the window
        throw Error("the last number '" + request.Last +
                    "' is below 0: a page counts up to a last number of 0 or more");
      }
      RefuseBeyondAscii(request.First);
      break;
  }
  return ReadPageNumbers(request, page.Numbers, progress);
}

}  // namespace marbelo::cli
