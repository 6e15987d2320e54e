#pragma once
#include <string>
#include <vector>

#include "arguments.h"
#include "core/address/host_ascii.h"
#include "core/page/page_request.h"
#include "core/page/page_numbers.h"

namespace marbelo::cli {

// The page a run writes: its request (texts in UTF-8), how its numbers are
// read, how its links show, and what the run says besides.
struct CommandLinePage {
  Utf8PageRequest Request;
  // A copied address or --first: numbers of 64 bits (NumberRules::Wide);
  // else the window's.
  NumberRules Numbers = NumberRules::Window;
  // The address's last path segment is the link's text (as --glob has it);
  // else the number and the extension are, as in the window.
  bool ShowsLastSegment = false;
  // What the run says besides its output, unless asked to be quiet: which
  // of the file name's numbers it counts.
  std::vector<std::string> Notes;

  friend bool operator==(const CommandLinePage&, const CommandLinePage&) = default;
};

// Takes the copied address as it was pasted (TakePastedAddress, its host
// through `hosts`), cuts it at the number a person means (SplitAtCounter),
// lets the options override its parts, and takes the pad width from
// --zeros (its characters) or --width, else from the copied number's
// leading zeros. LAST loses the white space around it. Throws Error for an
// address that cannot be taken or has no number.
CommandLinePage ResolvePage(const RunRequest& run, const HostAscii& hosts);

// The first and last numbers in the window's order (last, then first),
// with the command line's words where they say more: a text that is no
// number is quoted as it was typed, a negative last number is refused as
// such, and so is, for wide numbers, a last number below the first.
// Throws EConvertError or Error.
PageNumbers ReadNumbers(const CommandLinePage& page, ProgressDisplay& progress);

}  // namespace marbelo::cli
