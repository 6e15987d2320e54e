#pragma once
// A page request from the five texts of the window's fields, in the order
// the page has them.
#include "core/page_request.h"

namespace marbelo::test {

inline PageRequest RequestOf(TextView folder, TextView first, TextView last, TextView zeros, TextView extension) {
  return PageRequest{Text(folder), Text(first), Text(last), Text(zeros), std::nullopt, Text(extension), {}};
}

}  // namespace marbelo::test
