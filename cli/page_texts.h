#pragma once
#include <string>

#include "arguments.h"
#include "core/text.h"

namespace marbelo::cli {

// The texts of the window's page command, in the program's code page, and
// the pad width its zeros text gives.
struct PageTexts {
  Text Folder, First, Last;
  std::size_t PadWidth = 1;
  Text Extension;

  friend bool operator==(const PageTexts&, const PageTexts&) = default;
};

// Splits the address as the window's pre-fill does, lets the options
// override its parts and reads the pad width from --zeros or --width.
// Throws Error for an address that does not split (saying why) and for a
// negative width, EConvertError for a width that is no integer, and
// EOutOfMemory.
PageTexts ResolvePageTexts(const PageRequest& request);

}  // namespace marbelo::cli
