#pragma once
#include "core/text.h"

namespace marbelo {

// Texts of the command line's links, which are UTF-8.

// The address with every byte that may not stand in one percent-encoded
// (%XX, upper case): blanks, controls, '"', '<', '>', '\', '^', '`', '{',
// '|', '}' and every byte of a non-ASCII character. '%' and everything else
// stay, so an address already encoded is not encoded twice.
Text PercentEncoded(TextView address);
void AppendPercentEncoded(Text& out, TextView address);

// What follows the address's last "/": its last path segment, a page
// link's text (the whole address where it has no "/"); where the address
// ends in "/", the segment before it with its "/" ("…/017/" gives "017/"),
// so that every link has a text to click.
TextView LastPathSegment(TextView address) noexcept;

// The address as a page's href holds it: percent-encoded, and "&" as
// "&amp;", so that a browser follows the very address PercentEncoded gives.
Text HrefText(TextView address);
void AppendHrefText(Text& out, TextView address);

// A link's text for a page in any code page: '&', '<' and '>' escaped,
// every non-ASCII character as a numeric character reference.
Text HtmlText(TextView text);
void AppendHtmlText(Text& out, TextView text);

}  // namespace marbelo
