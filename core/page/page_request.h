#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/page_file/file_steps.h"
#include "core/page_file/native_path.h"
#include "core/page/page_numbers.h"
#include "core/page/progress_display.h"
#include "core/text.h"
#include "core/unreachable.h"

namespace marbelo {

// The texts a page is made of, each of which a front end takes from its
// user: the window from one of its fields (its table of controls says
// which), the command line from an address or an option (its option table
// says which).
enum class PageInput { Folder, First, Last, Zeros, Extension };

// Each input's name. The switch names every input, so the list of inputs
// made from it (kPageInputs) cannot miss one: a new input without a name
// stops the build here.
constexpr std::string_view InputName(PageInput input) noexcept {
  switch (input) {
    case PageInput::Folder: return "folder";
    case PageInput::First: return "first";
    case PageInput::Last: return "last";
    case PageInput::Zeros: return "zeros";
    case PageInput::Extension: return "extension";
  }
  return {};  // a number past the inputs: where their list ends
}

inline constexpr std::size_t kPageInputCount = [] {
  std::size_t count = 0;
  while (!InputName(static_cast<PageInput>(count)).empty()) ++count;
  return count;
}();

// Every input, in the order of the enum.
inline constexpr std::array<PageInput, kPageInputCount> kPageInputs = [] {
  std::array<PageInput, kPageInputCount> inputs{};
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i] = static_cast<PageInput>(i);
  return inputs;
}();

// What the inputs hold before the user gives them: the window's fields
// when it opens.
inline constexpr TextView kStartFirst = "0";
inline constexpr TextView kStartZeros = "#";  // a pad width of 1

// One page, as both front ends ask for it, its texts in the front end's
// own code (text.h): PageRequest the window's (Windows-1251),
// Utf8PageRequest the command line's (UTF-8).
template <typename CodedText>
struct PageRequestOf {
  CodedText Folder;  // before every number
  CodedText First{kStartFirst};
  CodedText Last;
  CodedText Zeros{kStartZeros};  // only its number of characters counts
  // The least number of digits given as a number, in place of Zeros.
  std::optional<std::size_t> Width;
  CodedText Extension;  // after every number
  // The page file's path; empty: standard output.
  NativePath File;

  CodedText& Input(PageInput input) noexcept {
    return const_cast<CodedText&>(static_cast<const PageRequestOf&>(*this).Input(input));
  }
  const CodedText& Input(PageInput input) const noexcept {
    switch (input) {
      case PageInput::Folder: return Folder;
      case PageInput::First: return First;
      case PageInput::Last: return Last;
      case PageInput::Zeros: return Zeros;
      case PageInput::Extension: return Extension;
    }
    NotAValueOfItsEnum();
  }

  friend bool operator==(const PageRequestOf&, const PageRequestOf&) = default;
};
using PageRequest = PageRequestOf<Cp1251Text>;
using Utf8PageRequest = PageRequestOf<Utf8Text>;

// How the numbers are read.
enum class NumberRules {
  // The window's: 32 bits (TextToInt), the display's MaxValue refusing a
  // last number below 0, a range that runs down giving a page without links.
  Window,
  // The command line's with a copied address or a first number: 64 bits
  // (TextToInt64), as --glob counts, and a range that runs down refused.
  Wide,
};

// The numbers' texts as ReadPageNumbers reads them: digits, signs and
// prefixes, the same bytes in either code.
struct NumberTexts {
  TextView Last, First;
  // The least number of digits: Width, else the number of Zeros's bytes
  // (a byte a character, as the window's texts are).
  std::size_t PadWidth = 1;
};

template <typename CodedText>
NumberTexts NumberTextsOf(const PageRequestOf<CodedText>& request) noexcept {
  return {request.Last.Bytes(), request.First.Bytes(), request.Width.value_or(request.Zeros.Bytes().size())};
}

// The numbers, read in the page build's order (the last number, the pad
// width, the first number), and the display set up for them: by the
// window's rules its Progress at the first number and its MaxValue at the
// last; by the wide ones counting the range (PageNumbers::ProgressCountsTheRange).
// Throws EConvertError, ERangeError (from the display) or Error.
PageNumbers ReadPageNumbers(const NumberTexts& texts, NumberRules rules, ProgressDisplay& progress);

template <typename CodedText>
PageNumbers ReadPageNumbers(const PageRequestOf<CodedText>& request, NumberRules rules, ProgressDisplay& progress) {
  return ReadPageNumbers(NumberTextsOf(request), rules, progress);
}

// The window's rule for a page file's path: followed by ".htm" when it
// holds no "." anywhere; else unchanged.
NativePath AddHtmExtension(const NativePath& path);

// The command line's, which knows what stands there: a device, a pipe, a
// file the process holds open or a folder (which is then refused) keeps
// its name; anything else takes the window's rule.
NativePath PageFilePath(const NativePath& chosen, TargetKind standing);

}  // namespace marbelo
