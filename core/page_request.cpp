/*
 * Turns a PageRequest's texts into the page's numbers and its file's path. Input maps each
 * PageInput to its text field, and the non-const overload reuses the const switch. ReadPageNumbers
 * converts the number texts by the window's 32-bit rules or the wide 64-bit ones and sets the
 * progress display up before returning. AddHtmExtension and PageFilePath give the file's path, the
 * latter choosing by what stands at it.
 */
#include "page_request.h"

#include "errors.h"
#include "number_text.h"

namespace marbelo {

Text& PageRequest::Input(PageInput input) noexcept {
  // The object is non-const here, so casting the const overload's result back is sound and keeps
  // one switch for both overloads.
  return const_cast<Text&>(static_cast<const PageRequest&>(*this).Input(input));
}

const Text& PageRequest::Input(PageInput input) const noexcept {
  switch (input) {
    case PageInput::Folder: return Folder;
    case PageInput::First: return First;
    case PageInput::Last: return Last;
    case PageInput::Zeros: return Zeros;
    case PageInput::Extension: return Extension;
  }
  return Folder;  // not reached: every input is named above
}

// Width wins when set; otherwise Zeros's byte count counts, so "###" gives 3 and the starting "#"
// gives 1.
std::size_t PadWidthOf(const PageRequest& request) noexcept { return request.Width.value_or(request.Zeros.size()); }

PageNumbers ReadPageNumbers(const PageRequest& request, NumberRules rules, ProgressDisplay& progress) {
  switch (rules) {
    case NumberRules::Window: {
      // The texts are read in the build's order (last, pad width, first), so when both numbers are
      // bad the last number's error is the one thrown.
      const std::int32_t last = TextToInt(request.Last);
      const std::size_t padWidth = PadWidthOf(request);
      const std::int32_t first = TextToInt(request.First);
      progress.SetProgress(first);
      // A last number below 0 is refused here by the display's ERangeError, not by this function.
      progress.SetMaxValue(last);
      return PageNumbers{first, last, padWidth};
    }
    case NumberRules::Wide: {
      PageNumbers numbers;
      numbers.Last = TextToInt64(request.Last);
      numbers.PadWidth = PadWidthOf(request);
      numbers.First = TextToInt64(request.First);
      // With first 10 and last 5 this throws; equal numbers pass and make a one-number range.
      if (numbers.Last < numbers.First) {
        throw Error("the last number '" + request.Last + "' is below the first, '" + request.First +
                    "': a page counts up from its first number to its last");
      }
      numbers.ProgressCountsTheRange = true;
      StartCountingRange(numbers, progress);
      return numbers;
    }
  }
  throw Error("no such rules for numbers");  // not reached: every rule is read above
}

NativePath AddHtmExtension(const NativePath& path) {
  // A "." anywhere counts, even in a folder part, so "a.b/page" stays unchanged.
  if (path.find(PathChar('.')) != NativePath::npos) return path;
  return path + PathFromAscii(".htm");
}

NativePath PageFilePath(const NativePath& chosen, TargetKind standing) {
  switch (standing) {
    // A Folder keeps its name here; it is refused later, when writing begins.
    case TargetKind::Special:
    case TargetKind::OpenDescriptor:
    case TargetKind::Folder:
      return chosen;
    case TargetKind::Missing:
    case TargetKind::RegularFile:
    case TargetKind::Unresolved:
      return AddHtmExtension(chosen);
  }
  return chosen;  // not reached: every kind is named above
}

}  // namespace marbelo
