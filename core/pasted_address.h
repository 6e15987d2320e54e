#pragma once
#include "host_ascii.h"
#include "text.h"

namespace marbelo {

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

}  // namespace marbelo
