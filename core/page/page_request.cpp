/*
 * Reads a page's number texts into PageNumbers by one of two rules, setting the progress display
 * up to follow them. It also chooses a page file's path from what stands at the chosen one.
 */
#include "core/page/page_request.h"

#include "core/errors.h"
#include "core/number/number_text.h"
#include "core/unreachable.h"

namespace marbelo {

PageNumbers ReadPageNumbers(const NumberTexts& texts, NumberRules rules, ProgressDisplay& progress) {
  switch (rules) {
    case NumberRules::Window: {
      // The last number is read first, so this order decides which error is thrown when both texts
      // are bad.
      const std::int32_t last = TextToInt(texts.Last);
      const std::size_t padWidth = texts.PadWidth;
      const std::int32_t first = TextToInt(texts.First);
      progress.SetProgress(first);
      // By these rules a last number below the first is not refused here; the writer then makes no
      // link lines for it.
      progress.SetMaxValue(last);
      return PageNumbers{first, last, padWidth};
    }
    case NumberRules::Wide: {
      PageNumbers numbers;
      numbers.Last = TextToInt64(texts.Last);
      numbers.PadWidth = texts.PadWidth;
      numbers.First = TextToInt64(texts.First);
      if (numbers.Last < numbers.First) {
        throw Error("the last number '" + Text(texts.Last) + "' is below the first, '" + Text(texts.First) +
                    "': a page counts up from its first number to its last");
      }
      numbers.ProgressCountsTheRange = true;
      StartCountingRange(numbers, progress);
      return numbers;
    }
  }
  NotAValueOfItsEnum();
}

NativePath AddHtmExtension(const NativePath& path) {
  // Any dot counts, even one in a folder's name: "a.b/page" stays unchanged.
  if (path.find(PathChar('.')) != NativePath::npos) return path;
  return path + PathFromAscii(".htm");
}

NativePath PageFilePath(const NativePath& chosen, TargetKind standing) {
  switch (standing) {
    case TargetKind::Special:
    case TargetKind::OpenDescriptor:
    case TargetKind::Folder: return chosen;
    case TargetKind::Missing:
    case TargetKind::RegularFile:
    case TargetKind::Unresolved: return AddHtmExtension(chosen);
  }
  NotAValueOfItsEnum();
}

}  // namespace marbelo
