#pragma once
#include <cstddef>
#include <optional>

#include "file_steps.h"
#include "native_path.h"
#include "page_numbers.h"
#include "progress_display.h"
#include "text.h"

namespace marbelo {

// The texts a page is made of, each of which a front end takes from its
// user: the window from one of its fields (its table of controls says
// which), the command line from an address or an option (its option table
// says which).
enum class PageInput { Folder, First, Last, Zeros, Extension };

// What the inputs hold before the user gives them: the window's fields
// when it opens.
inline constexpr TextView kStartFirst = "0";
inline constexpr TextView kStartZeros = "#";  // a pad width of 1

// One page, as both front ends ask for it. The texts are in the front
// end's own code: Windows-1251 in the window, UTF-8 on the command line.
struct PageRequest {
  Text Folder;  // before every number
  Text First{kStartFirst};
  Text Last;
  Text Zeros{kStartZeros};  // only its number of characters counts
  // The least number of digits given as a number, in place of Zeros.
  std::optional<std::size_t> Width;
  Text Extension;  // after every number
  // The page file's path; empty: standard output.
  NativePath File;

  Text& Input(PageInput input) noexcept;
  const Text& Input(PageInput input) const noexcept;

  friend bool operator==(const PageRequest&, const PageRequest&) = default;
};

// How the numbers are read.
enum class NumberRules {
  // The window's: 32 bits (TextToInt), the display's MaxValue refusing a
  // last number below 0, a range that runs down giving a page without links.
  Window,
  // The command line's with a copied address or a first number: 64 bits
  // (TextToInt64), as --glob counts, and a range that runs down refused.
  Wide,
};

// The least number of digits: Width, else the number of Zeros's characters
// (a byte each, as the window's texts are).
std::size_t PadWidthOf(const PageRequest& request) noexcept;

// The numbers, read in the page build's order (the last number, the pad
// width, the first number), and the display set up for them: by the
// window's rules its Progress at the first number and its MaxValue at the
// last; by the wide ones counting the range (PageNumbers::ProgressCountsTheRange).
// Throws EConvertError, ERangeError (from the display) or Error.
PageNumbers ReadPageNumbers(const PageRequest& request, NumberRules rules, ProgressDisplay& progress);

// The window's rule for a page file's path: followed by ".htm" when it
// holds no "." anywhere; else unchanged.
NativePath AddHtmExtension(const NativePath& path);

// The command line's, which knows what stands there: a device, a pipe, a
// file the process holds open or a folder (which is then refused) keeps
// its name; anything else takes the window's rule.
NativePath PageFilePath(const NativePath& chosen, TargetKind standing);

}  // namespace marbelo
