/*
 * Escapes text for two targets: percent-encoding for addresses and HTML character references for a
 * page's text.
 */
#include "url_text.h"

#include <string>

#include "code_page.h"

namespace marbelo {
namespace {

// Allows printable ASCII without space and the listed characters. Example: a space becomes "%20"
// and the byte 0xE9 becomes "%E9".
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
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

Text HtmlText(TextView text) {
  Text out;
  AppendHtmlText(out, text);
  return out;
}

// Reads the text as UTF-8 and escapes &, < and >. Any character at or above 0x80 becomes a decimal
// reference, so U+00E9 becomes "&#233;".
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
          out += "&#" + std::to_string(static_cast<unsigned long>(c.Code)) + ";";
        }
    }
  }
}

}  // namespace marbelo
