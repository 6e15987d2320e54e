#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "core/address/host_ascii.h"
#include "core/text.h"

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
  Cp1251Text Folder;
  Cp1251Text FirstNumber;
  Cp1251Text Extension;

  friend bool operator==(const AddressParts&, const AddressParts&) = default;
};

// Nothing when the text holds no "http:" (case-sensitive, anywhere), has no
// "." after its last "/", or its last "/" is its first character.
std::optional<AddressParts> SplitCopiedAddress(const Cp1251Text& text);

// --- The command line's copied address --------------------------------------

// The command line's ADDRESS and LAST as a person pastes them, in UTF-8.

// The text without the invisible characters around it: those Unicode
// lists as White_Space and as Default_Ignorable_Code_Point.
TextView TrimPasted(TextView text);

// The address a pasted text means, and the address that carried it.
struct PastedAddress {
  Utf8Text Address;
  // The redirect whose query carried the address ("https://www.google.com/url?…&url=…").
  std::optional<Utf8Text> CarriedBy;

  friend bool operator==(const PastedAddress&, const PastedAddress&) = default;
};

// The one address in a pasted text, as a link-detecting reader finds it
// (FindAddressSpans, in address_spans.h: the markup, quotes, brackets,
// sentence punctuation and invisible characters around it go), taken as a
// browser takes it:
//  - a Windows path (D:\… or D:/…, \\?\D:\…) as file:///D:/…, a UNC path
//    (\\host\share\…, \\?\UNC\host\share\…) as file://host/share/…, with
//    their "%", "#" and "?" escaped as the characters of a name they are;
//    a relative path's "\" as "/";
//  - without a scheme, a host gets "http://" where it is numeric or
//    localhost ("192.168.1.10/…", "localhost:8080/…"), as curl, wget and
//    browsers give it, else "https://" ("h.example/…"); "//host/…" gets
//    "https:"; anything else stays, a relative address being a fair page link;
//  - a web address's "\" as "/", JSON's "\/" as "/";
//  - a host beyond ASCII in its ASCII form, through `hosts`; the user
//    name, password, port, path, query and fragment as they were;
//  - an address that a redirect carries in its query, percent-encoded or
//    not, where the redirect's own file name holds no number, is the
//    address taken.
// The same address found twice ("[U](U)") is one.
// Throws Error, in the user's words, for a text with no address, with two
// or more, an address that holds a line break, a control character or an
// invisible character outside its host (named by its code point), a
// scheme that names no file (mailto:, data:, javascript:, ...), a
// defanged address, and a host the conversion refuses.
PastedAddress ReadPastedAddress(const Utf8Text& pasted, const HostAscii& hosts);

// ReadPastedAddress's address.
Utf8Text TakePastedAddress(const Utf8Text& pasted, const HostAscii& hosts);

// A run of digits in an address: the byte it starts at and its digits.
struct DigitRun {
  std::size_t At = 0;
  Text Digits;

  friend bool operator==(const DigitRun&, const DigitRun&) = default;
};

// A copied address cut at the number a person means to count. Folder +
// Number + Extension give back the address.
struct CounterParts {
  Utf8Text Folder, Number, Extension;
  // The other runs of digits of the file name (or of the query, where it
  // is the query's number that counts) that could have been the counter,
  // from left to right: the number is a guess among them, which a caller
  // says (another run is counted with --glob).
  std::vector<DigitRun> OtherCandidates{};

  friend bool operator==(const CounterParts&, const CounterParts&) = default;
};

// Where in the address a run of digits is.
enum class Place { Folder, FileName, Query };

// Why a run of digits is no counter.
enum class NotCounted {
  Extension,      // part of the file's extension: ".mp3", ".3gp"
  Density,        // "@2x", "@1.5x"
  Size,           // "1280x720"
  Unit,           // a unit or a mark after it: "1080p", "4k", "320kbps", "800w", "60fps"
  Version,        // "v2", "v1.2"
  Total,          // the total of "1-of-20"
  DuplicateMark,  // a browser's mark of a second download: "(1)"
  PathParameter,  // in a path parameter: ";jsessionid=…"
  QueryName,      // the number of a query parameter whose name says no count: "w=800", "h=600"
  QueryText,      // digits in a query value that is no number: a signature, a hash, a key
};

// A run of digits looked at and not counted: where, why, and the text that says so ("1080p", "w=800").
struct PassedRun {
  DigitRun Run;
  Place Where;
  NotCounted Why;
  Text Said;

  friend bool operator==(const PassedRun&, const PassedRun&) = default;
};

// What the search for the counter found.
struct CounterSearch {
  std::optional<CounterParts> Parts;  // nothing: no number counts
  // Where nothing counts, the runs looked at, from left to right.
  std::vector<PassedRun> Passed{};
  // The file name looked at: the last path segment, or where the address
  // ends in "/", the folder it names, with its "/".
  Text FileName{};
};

// The number a person means to count, looked for in this order:
//  - the file name's last run of digits, but for those of its extension
//    (a last ".xxx" of up to 5 letters and digits, at least one a letter:
//    ".mp3", ".h264", ".7z"), of a density or size ("@2x", "@1.5x",
//    "1280x720"), of a number with a unit or mark after it ("1080p",
//    "4k", "800w"), of a version ("v2"), of a total ("1-of-20" counts the
//    1), of a browser's duplicate mark ("(1)") and of a path parameter
//    (";jsessionid=…", not in a file: address, whose names hold ";");
//  - else the query's last number whose parameter's name says it counts
//    (page, p, n, num, no, idx, index, part, chapter, ep, start, offset and
//    the like): sizes, dates, expiries, signatures and keys never count;
//  - else the folders' last run, by the rules of the name.
// The host's, the port's, the fragment's digits and a %XX escape's never count.
CounterSearch FindCounter(const Utf8Text& address);

// FindCounter's parts.
std::optional<CounterParts> SplitAtCounter(const Utf8Text& address);

// The least width a copied number keeps: its length when it starts with a
// zero and has more digits ("017" keeps 3), else 1.
std::size_t CopiedNumberWidth(TextView number) noexcept;

}  // namespace marbelo
