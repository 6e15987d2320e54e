#pragma once
// A page request from the five texts of the window's fields, in the order
// the page has them.
#include "core/page_request.h"

namespace marbelo::test {

inline PageRequest RequestOf(TextView folder, TextView first, TextView last, TextView zeros, TextView extension) {
  PageRequest request;
  request.Folder = folder;
  request.First = first;
  request.Last = last;
  request.Zeros = zeros;
  request.Extension = extension;
  return request;
}

}  // namespace marbelo::test
