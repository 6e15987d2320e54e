/*
 * Builds the texts of a page's links: percent-encoding of an address, the href form that also
 * escapes "&", the last path segment as a link text, and HTML escaping for link texts. Each
 * returning function wraps the matching Append one on an empty text.
 */
#include "core/address/url_text.h"

#include <algorithm>
#include <string>

#include "core/code_page.h"

namespace marbelo {
namespace {

// Printable ASCII only, less the nine listed bytes; "%" stays.
bool MayStandInAnAddress(unsigned char c) {
  return c > 0x20 && c < 0x7F && TextView("\"<>\\^`{|}").find(static_cast<char>(c)) == TextView::npos;
}

}  // namespace

Text PercentEncoded(TextView address) {
  Text out;
  AppendPercentEncoded(out, address);
  return out;
}

void AppendPercentEncoded(Text& out, TextView address) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (MayStandInAnAddress(byte)) {
      out += c;
    } else {
      out += '%';
      // High nibble first: the UTF-8 bytes of "é", C3 A9, give "%C3%A9".
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

TextView LastPathSegment(TextView address) noexcept {
  const TextView body = address.ends_with('/') ? address.substr(0, address.size() - 1) : address;
  // "a/b/" gives body "a/b", whose last "/" is at 1, so "b/"; with no "/", rfind gives npos and
  // npos + 1 wraps to 0, the whole address.
  return address.substr(body.rfind('/') + 1);
}

Text HrefText(TextView address) {
  Text out;
  AppendHrefText(out, address);
  return out;
}

void AppendHrefText(Text& out, TextView address) {
  for (std::size_t at = 0; at < address.size();) {
    // Each text between "&"s is encoded on its own, and "&" is written as "&amp;" between them.
    const std::size_t amp = std::min(address.find('&', at), address.size());
    AppendPercentEncoded(out, address.substr(at, amp - at));
    if (amp == address.size()) break;
    out += "&amp;";
    at = amp + 1;
  }
}

Text HtmlText(TextView text) {
  Text out;
  AppendHtmlText(out, text);
  return out;
}

void AppendHtmlText(Text& out, TextView text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character c = DecodeUtf8(text, at);
    at += c.Length;
    switch (c.Code) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (c.Code < 0x80) {
          out += static_cast<char>(c.Code);
        } else {
          // The code point in decimal: "é", U+00E9, becomes "&#233;".
          out += "&#" + std::to_string(static_cast<unsigned long>(c.Code)) + ";";
        }
    }
  }
}

}  // namespace marbelo
