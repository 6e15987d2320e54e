#pragma once
#include <string>

#include "arguments.h"
#include "core/text.h"

namespace marbelo::cli {

// The five texts of the window's page command, in the program's code page.
struct PageTexts {
  Text Folder, First, Last, Zeros, Extension;

  friend bool operator==(const PageTexts&, const PageTexts&) = default;
};

// Splits the address as the window's pre-fill does, lets the options
// override its parts and turns a --width number into a zeros pattern.
// Throws Error for an address that does not split (saying why) and for a
// negative width, EConvertError for a width that is no integer, and
// EOutOfMemory.
PageTexts ResolvePageTexts(const PageRequest& request);

}  // namespace marbelo::cli
