#pragma once
#include <cstddef>
#include <string>

#include "arguments.h"
#include "core/page_writer.h"
#include "core/text.h"

namespace marbelo::cli {

// The texts of a page or list, as UTF-8, and its pad width.
struct PageTexts {
  std::string Folder, First, Last;
  std::size_t PadWidth = 1;
  std::string Extension;

  friend bool operator==(const PageTexts&, const PageTexts&) = default;
};

// Cuts the copied address at the number to count (the last run of digits
// in its path), lets the options override its parts, and takes the pad
// width from --zeros (its characters) or --width, else from the copied
// number's leading zeros. Throws Error for an address with no number and
// for a negative width, EConvertError for a width that is no integer.
PageTexts ResolvePageTexts(const PageRequest& request);

// The first and last numbers as the window's page build reads them, in its
// order (last, then first), with the command line's words where they say
// more: a text that is no number is quoted as it was typed, and a negative
// last number is refused as such. Throws EConvertError or Error.
PageNumbers ReadNumbers(const PageTexts& texts, ProgressDisplay& progress);

}  // namespace marbelo::cli
