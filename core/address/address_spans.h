#pragma once
#include <cstddef>
#include <vector>

#include "core/text.h"

namespace marbelo {

// Where the addresses are in a pasted text (UTF-8), found as a
// link-detecting reader finds them: each starts where an address can start
// and ends where the text, or the markup around it, ends it.

enum class SpanKind {
  Scheme,            // "scheme://…" (also "scheme:\\…" and JSON's "scheme:\/\/…"), "blob:https://…"
  NoFileScheme,      // "mailto:…", "data:…", "javascript:…": a scheme that names no file
  ProtocolRelative,  // "//host/…"
  Host,              // "host.example/…", "192.168.1.10/…", "localhost:8080/…", "[::1]/…"
  WindowsPath,       // "C:\…", "C:/…", "\\host\share\…", "\\?\C:\…", "\\?\UNC\host\…", "\\.\C:\…"
  Carried,           // what markup carries as an address, which may be relative: href="…", src="…",
                     // "[text](…)", "[url=…]", "[url]…[/url]", "[img]…[/img]"
  Word,              // the one path-shaped word of a text that has none of the above, or its one word
};

struct AddressSpan {
  std::size_t Begin = 0, End = 0;  // bytes of the pasted text
  SpanKind Kind = SpanKind::Word;

  friend bool operator==(const AddressSpan&, const AddressSpan&) = default;
};

// The spans from left to right. An address starts at:
//  - a scheme followed by "//" (or "\\"), or a scheme that names no file;
//  - at the start of a word: "//" and a host, a host followed by "/" (a
//    dotted name whose last label starts with a letter, four numbers,
//    "localhost", "[IPv6]", each with a port or not), or a Windows path;
//  - where markup carries one (an HTML attribute href or src, a Markdown
//    link's or image's target, a forum's [url] and [img]).
// It ends at the first of: white space (unless what follows goes on with
// the path it holds, below), a character no address holds (", <, >, `, |,
// and [ or ] past the host), the closing quote of a quote it opened in, a
// closing bracket (by Bidi_Paired_Bracket) that closes none of its own,
// and, in a web address, any other punctuation beyond ASCII (gc Ps, Pe, Pi,
// Pf, Po: "。", "、", "…", "」"), which is the sentence's; a host keeps
// the label separators IDNA reads as "." ("。", "．", "｡"). Then the
// sentence's punctuation (".", ",", ";", ":", "!", "?"), emphasis marks
// ("*", "_", "~") and invisible characters at its end go.
//
// White space goes on with an address when its file name has no extension
// yet and the next word goes on with the path, starting no address of its
// own: in a web address that word holds a "/" ("my pics/017.jpg"); a
// Windows path's names hold blanks ("C:\My Scans\page 01.tif"). A line
// break goes on with a web address only so that it is refused.
//
// Where the text has none of these, the words that hold a "/" or a "\"
// are its relative paths; where it has none of them either, a text of one
// word is that word without the quotes, brackets and punctuation around it.
// Throws Error for a defanged address ("hxxps://", "example[.]com"), which
// names the address as it is meant.
std::vector<AddressSpan> FindAddressSpans(TextView text);

// The text without the invisible characters around it: White_Space and
// Default_Ignorable_Code_Point.
TextView TrimInvisible(TextView text);

}  // namespace marbelo
