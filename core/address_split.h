#pragma once
#include <optional>

#include "text.h"

namespace marbelo {

// A copied address of one file of a numbered series, cut into the folder
// (up to and including the last "/"), the name part and the extension (from
// the first "." after that "/" to the end). Joined in this order they give
// back the copied text unchanged.
struct AddressParts {
  Text Folder;
  Text FirstNumber;
  Text Extension;

  friend bool operator==(const AddressParts&, const AddressParts&) = default;
};

// Nothing when the text holds no "http:" (case-sensitive, anywhere), has no
// "." after its last "/", or its last "/" is its first character.
std::optional<AddressParts> SplitCopiedAddress(TextView text);

}  // namespace marbelo
