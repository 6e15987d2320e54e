#include "command_line_page.h"

#include <algorithm>

#include "core/address/copied_address.h"
#include "core/errors.h"
#include "core/number/number_text.h"
#include "core/address/url_text.h"
#include "core/unreachable.h"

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

// A glob's own characters in an address, kept literal.
std::string GlobLiteral(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '[' || c == ']' || c == '{' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The pattern that counts the run at `run` of the address up to LAST.
std::string GlobCounting(const std::string& address, const DigitRun& run) {
  return GlobLiteral(address.substr(0, run.At)) + "[" + run.Digits + "-LAST]" +
         GlobLiteral(address.substr(run.At + run.Digits.size()));
}

// Which number is counted, where the file name (or the query) has others:
// they are said, and the pattern that counts the nearest of them.
std::string CounterNote(const std::string& address, const CounterSearch& search) {
  const CounterParts& parts = *search.Parts;
  const std::size_t question = address.find('?');
  const std::string where = question != std::string::npos && parts.Folder.Bytes().size() > question
                                ? address.substr(question, address.find('#', question) - question)
                                : search.FileName;
  std::string others;
  for (const DigitRun& run : parts.OtherCandidates) others += (others.empty() ? "" : ", ") + run.Digits;
  return "counting the " + parts.Number.Bytes() + " in " + where + ", not the " + others +
         "; --glob counts another, as in --glob '" + GlobCounting(address, parts.OtherCandidates.back()) + "'";
}

// Why a run of a name or a folder is no counter, said of the text that makes it so.
std::string WhyNot(const PassedRun& run) {
  switch (run.Why) {
    case NotCounted::Extension: return run.Said + " is its extension";
    case NotCounted::Density: return run.Said + " is a density";
    case NotCounted::Size: return run.Said + " is a size";
    case NotCounted::Unit: return run.Said + " is a number with a unit or mark";
    case NotCounted::Version: return run.Said + " is a version";
    case NotCounted::Total: return run.Said + " ends in a total";
    case NotCounted::DuplicateMark: return run.Said + " is a browser's mark of a second download";
    case NotCounted::PathParameter: return run.Said + " is a path parameter";
    case NotCounted::QueryName:
    case NotCounted::QueryText: return run.Said;
  }
  NotAValueOfItsEnum();
}

// "a", "a and b", "a, b and c"
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  }
  return text;
}

// The refusal of an address in which no number counts: what was looked
// at, and a pattern that counts what the user may have meant.
std::string NoCounterMessage(const PastedAddress& pasted, const CounterSearch& search) {
  const std::string& address = pasted.Address.Bytes();
  const std::string refused =
      "the address '" + address + "'" +
      (pasted.CarriedBy ? ", carried in the query of '" + pasted.CarriedBy->Bytes() + "'," : "");
  if (search.Passed.empty()) return refused + " has no number to count: neither its path nor its query holds a digit";
  std::vector<std::string> name, folders, numbers, texts;
  const PassedRun* meant = nullptr;  // the run the user may have meant
  const auto add = [](std::vector<std::string>& to, const std::string& item) {
    if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
  };
  for (const Place place : {Place::Folder, Place::Query, Place::FileName}) {
    for (const PassedRun& run : search.Passed) {
      if (run.Where != place) continue;
      if (run.Why != NotCounted::Extension && run.Why != NotCounted::PathParameter &&
          run.Why != NotCounted::QueryText) {
        meant = &run;
      }
      switch (place) {
        case Place::FileName: add(name, WhyNot(run)); break;
        case Place::Folder: add(folders, WhyNot(run)); break;
        case Place::Query:
          add(run.Why == NotCounted::QueryName ? numbers : texts,
              run.Why == NotCounted::QueryName ? run.Said : run.Said.substr(0, run.Said.find('=')));
          break;
      }
    }
  }
  std::vector<std::string> said;
  said.push_back(name.empty() ? "its file name " + search.FileName + " holds none"
                              : "in its file name " + search.FileName + ", " + Joined(name));
  if (!folders.empty()) said.push_back("in its folders, " + Joined(folders));
  if (!numbers.empty()) {
    said.push_back(Joined(numbers) + " in its query " + (numbers.size() == 1 ? "names" : "name") +
                   " no count (a query's number counts under a name that says so: page, p, n, start, ...)");
  }
  if (!texts.empty()) said.push_back("the digits of " + Joined(texts) + " in its query are no number");
  std::string message = refused + " has no number that counts: ";
  for (std::size_t i = 0; i < said.size(); ++i) message += (i == 0 ? "" : "; ") + said[i];
  if (meant) return message + "; --glob counts one, as in --glob '" + GlobCounting(address, meant->Run) + "'";
  return message + "; --glob counts any part of an address";
}

}  // namespace

CommandLinePage ResolvePage(const RunRequest& run, const HostAscii& hosts) {
  // The window's starting values, where neither the address nor an option
  // gives a part.
  CommandLinePage page;
  Utf8PageRequest& request = page.Request;
  request.Last = Utf8Text(TrimPasted(Utf8Of(run.Last).Bytes()));
  if (run.Output) request.File = *run.Output;
  if (run.Address) {
    const PastedAddress pasted = ReadPastedAddress(Utf8Of(*run.Address), hosts);
    const std::string& address = pasted.Address.Bytes();
    if (pasted.CarriedBy) {
      page.Notes.push_back("taking the address carried in the query of '" + pasted.CarriedBy->Bytes() +
                           "': " + address);
    }
    const CounterSearch search = FindCounter(pasted.Address);
    if (!search.Parts) throw Error(NoCounterMessage(pasted, search));
    const CounterParts* parts = &*search.Parts;
    request.Folder = parts->Folder;
    request.First = parts->Number;
    request.Extension = parts->Extension;
    request.Width = CopiedNumberWidth(parts->Number.Bytes());
    page.Numbers = NumberRules::Wide;
    page.ShowsLastSegment = true;
    if (!parts->OtherCandidates.empty()) page.Notes.push_back(CounterNote(address, search));
  }
  for (const auto& [input, value] : run.Inputs) {
    request.Input(input) = Utf8Of(value);
    // The window counts a zeros text's bytes; the command line its characters, as a user counts them.
    if (input == PageInput::Zeros) request.Width = CharacterCount(value);
    if (input == PageInput::First) page.Numbers = NumberRules::Wide;
  }
  if (run.Width) request.Width = *run.Width;
  return page;
}

PageNumbers ReadNumbers(const CommandLinePage& page, ProgressDisplay& progress) {
  const Utf8PageRequest& request = page.Request;
  const std::string& last = request.Last.Bytes();
  const std::string& first = request.First.Bytes();
  RefuseBeyondAscii(last);
  switch (page.Numbers) {
    case NumberRules::Wide:
      TextToInt64(last);  // the last number's error comes first, as in the window
      RefuseBeyondAscii(first);
      break;
    case NumberRules::Window:
      if (TextToInt(last) < 0) {
        RefuseBeyondAscii(first);
        TextToInt(first);  // a first number that is none is said first, as in the window
        throw Error("the last number '" + last + "' is below 0: a page counts up to a last number of 0 or more");
      }
      RefuseBeyondAscii(first);
      break;
  }
  return ReadPageNumbers(request, page.Numbers, progress);
}

}  // namespace marbelo::cli
