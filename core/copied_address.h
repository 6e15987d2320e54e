#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "host_ascii.h"
#include "text.h"

namespace marbelo {

// The address of one file of a numbered series, as a user copies it, read
// by each front end's own rule: the window's pre-fill as it always was
// (SplitCopiedAddress, Windows-1251 texts), the command line's as people
// paste addresses today (TakePastedAddress, then SplitAtCounter; UTF-8).

// --- The window's pre-fill --------------------------------------------------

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

// --- The command line's copied address --------------------------------------

// The command line's ADDRESS and LAST as a person pastes them, in UTF-8.

// The text without the white space around it: blanks, tabs, CR, LF and
// no-break spaces (U+00A0).
TextView TrimPasted(TextView text);

// The address a pasted text means, as a browser's address bar reads it:
//  - without the white space around it, one pair of wrappers ("…", '…',
//    <…>, (…), […], “…”, «…») or else a lone one at either end, and the
//    sentence's punctuation after it (".", ",", ";", ":", "!", "?", and a
//    ")" that closes no "(");
//  - a Windows path (D:\… or D:/…) as file:///D:/…, a UNC path (\\host\share\…)
//    as file://host/share/…, with their "%", "#" and "?" escaped as the
//    characters of a name they are;
//  - without a scheme, a first part that is a host ("h.example/…",
//    "localhost:8080/…") gets "https://"; anything else stays, a relative
//    address being a fair page link;
//  - a host beyond ASCII in its ASCII form, through `hosts`; the user
//    name, password, port, path, query and fragment as they were.
// Throws Error, in the user's words, for an empty address, one that holds
// a line break or another control character, a scheme that names no file
// (mailto:, data:, javascript:, ...) and a host the conversion refuses.
Text TakePastedAddress(TextView pasted, const HostAscii& hosts);

// A run of digits in an address: the byte it starts at and its digits.
struct DigitRun {
  std::size_t At = 0;
  Text Digits;

  friend bool operator==(const DigitRun&, const DigitRun&) = default;
};

// A copied address cut at the number a person means to count. Folder +
// Number + Extension give back the address.
struct CounterParts {
  Text Folder, Number, Extension;
  // The file name's other runs of digits that could have been the counter,
  // from left to right: the number is a guess among them, which a caller
  // says (another run is counted with --glob).
  std::vector<DigitRun> OtherCandidates{};

  friend bool operator==(const CounterParts&, const CounterParts&) = default;
};

// The counter is the last run of digits in the path (after the scheme and
// the host, before any "?" or "#") that belongs neither to the file's
// extension (a last ".xxx" of up to 5 letters and digits, at least one a
// letter: ".mp3", ".h264", ".7z") nor to a density or size ("@2x",
// "@1.5x", "1280x720"). A path without one counts the query's last run
// ("?page=2"). The fragment's, the host's and the port's digits never
// count, nor the hex digits of a %XX escape. Nothing when no run is left.
std::optional<CounterParts> SplitAtCounter(TextView address);

// The least width a copied number keeps: its length when it starts with a
// zero and has more digits ("017" keeps 3), else 1.
std::size_t CopiedNumberWidth(TextView number) noexcept;

}  // namespace marbelo
