#pragma once
// A page request of the window's from the five texts of its fields
// (Windows-1251), in the order the page has them.
#include "core/page/page_request.h"

namespace marbelo::test {

inline PageRequest RequestOf(TextView folder, TextView first, TextView last, TextView zeros, TextView extension) {
  return PageRequest{.Folder = Cp1251Text(folder),
                     .First = Cp1251Text(first),
                     .Last = Cp1251Text(last),
                     .Zeros = Cp1251Text(zeros),
                     .Width = std::nullopt,
                     .Extension = Cp1251Text(extension),
                     .File = {}};
}

}  // namespace marbelo::test
