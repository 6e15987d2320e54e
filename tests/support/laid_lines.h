#pragma once
// The lines each front end lays, from texts in its own code.
#include "core/page/link_line.h"
#include "core/page/page_request.h"
#include "tests/support/page_request_of.h"

namespace marbelo::test {

inline LaidLine WindowLine(TextView folder, TextView extension) {
  return LayLine(RequestOf(folder, "0", "0", "", extension));
}

inline LaidLine CommandLineLine(TextView folder, TextView extension, CommandLineForm form,
                                LinkText shows = LinkText::NumberAndExtension) {
  Utf8PageRequest request;
  request.Folder = Utf8Text(folder);
  request.Extension = Utf8Text(extension);
  return LayLine(request, shows, form);
}

}  // namespace marbelo::test
