#include "copied_address.h"
#include "ascii_classes.h"

#include <algorithm>

#include "code_page.h"
#include "errors.h"

namespace marbelo {
namespace {

constexpr TextView kNoBreakSpace = "\xC2\xA0";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool AllDigits(TextView text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit<char>); }

struct Wrapper {
  TextView Open, Close;
};
// ASCII quotes and brackets, a word processor's quotes (U+201C, U+201D)
// and the guillemets of Russian text (U+00AB, U+00BB), in UTF-8.
constexpr Wrapper kWrappers[] = {
    {"\"", "\""},
    {"'", "'"},
    {"<", ">"},
    {"(", ")"},
    {"[", "]"},
    {"\xE2\x80\x9C", "\xE2\x80\x9D"},
    {"\xC2\xAB", "\xC2\xBB"},
};

// Whether the wrapper's opening at the start is closed only at the end:
// "(a)(b)" is no pair.
bool IsWrappedIn(TextView text, const Wrapper& wrapper) {
  if (text.size() < wrapper.Open.size() + wrapper.Close.size() || !text.starts_with(wrapper.Open) ||
      !text.ends_with(wrapper.Close)) {
    return false;
  }
  if (wrapper.Open == wrapper.Close) return true;
  int depth = 0;
  for (std::size_t at = 0; at + wrapper.Close.size() < text.size(); ++at) {
    if (text.substr(at).starts_with(wrapper.Open)) ++depth;
    if (text.substr(at).starts_with(wrapper.Close) && --depth == 0) return false;
  }
  return true;
}

// A wrapper at one end whose partner is nowhere in the text: a selection
// that took one character too many. None of them starts an address, and
// an address hardly ends in one.
TextView WithoutLoneWrapper(TextView text) {
  for (const Wrapper& wrapper : kWrappers) {
    const TextView afterOpen = text.substr(std::min(wrapper.Open.size(), text.size()));
    if (text.starts_with(wrapper.Open) && afterOpen.find(wrapper.Close) == TextView::npos) return afterOpen;
    const TextView beforeClose = text.substr(0, text.size() - std::min(wrapper.Close.size(), text.size()));
    if (text.ends_with(wrapper.Close) && beforeClose.find(wrapper.Open) == TextView::npos) return beforeClose;
  }
  return text;
}

// The punctuation of the sentence an address ends, as text-to-link
// converters leave it out: a ")" stays when it closes a "(" of the address.
TextView WithoutClosingPunctuation(TextView text) {
  while (!text.empty()) {
    const char last = text.back();
    const bool unopened =
        last == ')' && std::count(text.begin(), text.end(), ')') > std::count(text.begin(), text.end(), '(');
    if (TextView(".,;:!?").find(last) == TextView::npos && !unopened) break;
    text.remove_suffix(1);
  }
  return text;
}

TextView Unwrapped(TextView pasted) {
  TextView text = WithoutClosingPunctuation(TrimPasted(pasted));
  const auto pair = std::find_if(std::begin(kWrappers), std::end(kWrappers),
                                 [&](const Wrapper& wrapper) { return IsWrappedIn(text, wrapper); });
  if (pair != std::end(kWrappers)) {
    text = text.substr(pair->Open.size(), text.size() - pair->Open.size() - pair->Close.size());
  } else {
    text = WithoutLoneWrapper(text);
  }
  return WithoutClosingPunctuation(TrimPasted(text));
}

std::string CodePointName(char32_t code) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "U+";
  for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(code >> shift) & 0xF];
  return name;
}

// LF, VT, FF, CR, NEL and the line and paragraph separators.
bool IsLineBreak(char32_t code) {
  return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

void RefuseControlCharacters(TextView address) {
  for (std::size_t at = 0; at < address.size();) {
    const Utf8Character c = DecodeUtf8(address, at);
    at += c.Length;
    if (IsLineBreak(c.Code)) throw Error("the address holds a line break: give one address");
    if (c.Code < 0x20 || (c.Code >= 0x7F && c.Code <= 0x9F)) {
      throw Error("the address holds a control character (" + CodePointName(c.Code) + "): give the address without it");
    }
  }
}

bool IsDrivePath(TextView text) {
  return text.size() >= 3 && IsLetter(text[0]) && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

bool IsUncPath(TextView text) { return text.size() > 2 && text.starts_with("\\\\") && text[2] != '\\'; }

// A Windows path in an address: "\" as "/", and the "%", "#" and "?" of a
// name escaped, which an address would read as an escape, a fragment and a
// query.
Text PathInAddress(TextView path) {
  Text out;
  for (const char c : path) {
    switch (c) {
      case '\\': out += '/'; break;
      case '%': out += "%25"; break;
      case '#': out += "%23"; break;
      case '?': out += "%3F"; break;
      default: out += c;
    }
  }
  return out;
}

// The scheme before the first ":", spelled as RFC 3986 has it; empty when there is none.
TextView SchemeOf(TextView address) {
  if (address.empty() || !IsLetter(address[0])) return {};
  std::size_t at = 1;
  while (at < address.size() &&
         (IsLetter(address[at]) || IsDigit(address[at]) || TextView("+-.").find(address[at]) != TextView::npos)) {
    ++at;
  }
  return at < address.size() && address[at] == ':' ? address.substr(0, at) : TextView{};
}

// Schemes whose addresses are a mail, a call, a script, a browser's own
// object or a torrent's hash: none names a file of a numbered series.
bool NamesNoFile(TextView scheme) {
  static constexpr TextView kNoFile[] = {"about",  "blob", "data", "javascript", "magnet",
                                         "mailto", "sms",  "tel",  "urn",        "vbscript"};
  Text lower(scheme);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return std::find(std::begin(kNoFile), std::end(kNoFile), lower) != std::end(kNoFile);
}

bool IsHostCharacter(char c) {
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || IsBeyondAscii(c);
}

bool IsDottedQuad(TextView name) {
  int parts = 0;
  for (std::size_t start = 0; start <= name.size(); ++parts) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    if (!AllDigits(name.substr(start, dot - start))) return false;
    start = dot + 1;
  }
  return parts == 4;
}

// Whether the text before the first "/" reads as a host, as an address bar
// takes one: a name with a port ("localhost:8080"), four numbers, or a
// dotted name whose last label starts with a letter ("h.example",
// "пример.рф"; "2019.05" is a folder); a user name and a password may come
// before it. A text without a "/" is a file's name ("017.jpg").
bool StartsWithHost(TextView address) {
  const std::size_t slash = address.find('/');
  if (slash == TextView::npos) return false;
  TextView host = address.substr(0, slash);
  if (const std::size_t at = host.rfind('@'); at != TextView::npos) host.remove_prefix(at + 1);
  bool port = false;
  if (const std::size_t colon = host.rfind(':'); colon != TextView::npos) {
    const TextView digits = host.substr(colon + 1);
    if (!AllDigits(digits) || digits.size() > 5) return false;
    host = host.substr(0, colon);
    port = true;
  }
  if (host.empty() || host[0] == '.' || !std::all_of(host.begin(), host.end(), IsHostCharacter)) return false;
  if (port) return true;
  if (host.ends_with('.')) host.remove_suffix(1);  // a fully qualified "h.example."
  const std::size_t dot = host.rfind('.');
  if (dot == TextView::npos || dot + 1 == host.size()) return false;
  return IsLetter(host[dot + 1]) || IsBeyondAscii(host[dot + 1]) || IsDottedQuad(host);
}

// The address with the host of its authority, which follows its first
// "//", in ASCII; the user name, the password and the port stay as they are.
Text WithAsciiHost(Text address, const HostAscii& hosts) {
  const std::size_t start = address.find("//") + 2;
  const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
  const TextView authority = TextView(address).substr(start, end - start);
  const std::size_t at = authority.rfind('@');
  const std::size_t hostStart = at == TextView::npos ? 0 : at + 1;
  std::size_t hostEnd = authority.size();
  if (const std::size_t colon = authority.rfind(':');
      colon != TextView::npos && colon >= hostStart &&
      (colon + 1 == authority.size() || AllDigits(authority.substr(colon + 1)))) {
    hostEnd = colon;
  }
  const Text host(authority.substr(hostStart, hostEnd - hostStart));
  if (std::none_of(host.begin(), host.end(), IsBeyondAscii)) return address;
  const HostAscii::Result ascii = hosts.ToAscii(host);
  if (!ascii.Ascii) throw Error("the host '" + host + "' is refused by IDNA: " + ascii.Refusal);
  address.replace(start + hostStart, host.size(), *ascii.Ascii);
  return address;
}

}  // namespace

TextView TrimPasted(TextView text) {
  for (;;) {
    if (!text.empty() && IsBlank(text.front())) {
      text.remove_prefix(1);
    } else if (text.starts_with(kNoBreakSpace)) {
      text.remove_prefix(kNoBreakSpace.size());
    } else if (!text.empty() && IsBlank(text.back())) {
      text.remove_suffix(1);
    } else if (text.ends_with(kNoBreakSpace)) {
      text.remove_suffix(kNoBreakSpace.size());
    } else {
      return text;
    }
  }
}

Text TakePastedAddress(TextView pasted, const HostAscii& hosts) {
  const TextView text = Unwrapped(pasted);
  if (text.empty()) throw Error("the address is empty: give the address of one file of the series");
  RefuseControlCharacters(text);
  if (IsDrivePath(text)) return "file:///" + PathInAddress(text);
  if (IsUncPath(text)) return WithAsciiHost("file:" + PathInAddress(text), hosts);

  const TextView scheme = SchemeOf(text);
  if (NamesNoFile(scheme)) {
    throw Error("the address's scheme '" + Text(scheme) +
                ":' names no file: give the address of one file of the series");
  }
  if (!scheme.empty() && text.substr(scheme.size() + 1).starts_with("//")) {
    return WithAsciiHost(Text(text), hosts);
  }
  if (text.starts_with("//")) return WithAsciiHost(Text(text), hosts);
  if (StartsWithHost(text)) return WithAsciiHost("https://" + Text(text), hosts);
  return Text(text);
}

}  // namespace marbelo
