#include "core/address/copied_address.h"
#include "core/ascii_classes.h"

#include <algorithm>

#include "core/address/address_spans.h"
#include "core/code_page.h"
#include "core/errors.h"
#include "core/address/host_shape.h"
#include "core/address/unicode_properties.h"

namespace marbelo {
namespace {

constexpr const char* kGiveOne = "give the address of one file of the series";

std::string CodePointName(char32_t code) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "U+";
  for (int shift = code > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) name += kHex[(code >> shift) & 0xF];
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

// What is left invisible in an address once its host is in ASCII (where
// IDNA maps such characters itself): no one meant it there.
void RefuseInvisibleCharacters(TextView address) {
  for (std::size_t at = 0; at < address.size();) {
    const Utf8Character c = DecodeUtf8(address, at);
    if (IsDefaultIgnorable(c.Code)) {
      throw Error("the address holds an invisible character (" + CodePointName(c.Code) + ") after '" +
                  Text(address.substr(0, at)) + "': give the address without it");
    }
    at += c.Length;
  }
}

char Lower(char c) { return IsLetter(c) ? static_cast<char>(c | 0x20) : c; }

bool EqualsIgnoringCase(TextView a, TextView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsWithIgnoringCase(TextView text, TextView start) {
  return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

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
  return std::any_of(std::begin(kNoFile), std::end(kNoFile),
                     [&](TextView name) { return EqualsIgnoringCase(name, scheme); });
}

void RefuseSchemeOfNoFile(TextView scheme) {
  if (NamesNoFile(scheme)) {
    throw Error("the address's scheme '" + Text(scheme) + ":' names no file: " + kGiveOne);
  }
}

// The schemes the URL standard calls special: in their addresses a "\" is a "/".
bool IsSpecial(TextView scheme) {
  static constexpr TextView kSpecial[] = {"file", "ftp", "http", "https", "ws", "wss"};
  return std::any_of(std::begin(kSpecial), std::end(kSpecial),
                     [&](TextView name) { return EqualsIgnoringCase(name, scheme); });
}

// A web address's "\" as "/", as browsers read it, up to its query;
// JSON's escaped "\/" first, where the address was pasted out of JSON.
Text WithSlashes(TextView address) {
  Text out;
  const bool json = address.find(":\\/") != TextView::npos || address.starts_with("\\/");
  const std::size_t query = std::min(address.find_first_of("?#"), address.size());
  for (std::size_t at = 0; at < address.size(); ++at) {
    if (json && address.substr(at, 2) == "\\/") {
      out += '/';
      ++at;
    } else if (address[at] == '\\' && at < query) {
      out += '/';
    } else {
      out += address[at];
    }
  }
  return out;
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
      (colon + 1 == authority.size() ||
       std::all_of(authority.begin() + static_cast<std::ptrdiff_t>(colon) + 1, authority.end(), IsDigit<char>))) {
    hostEnd = colon;
  }
  const Text host(authority.substr(hostStart, hostEnd - hostStart));
  if (std::none_of(host.begin(), host.end(), IsBeyondAscii)) return address;
  const HostAscii::Result ascii = hosts.ToAscii(Utf8Text(host));
  if (!ascii.Ascii) throw Error("the host '" + host + "' is refused by IDNA: " + ascii.Refusal);
  address.replace(start + hostStart, host.size(), *ascii.Ascii);
  return address;
}

// A path of Windows's own forms: "\\?\C:\…" and "\\.\C:\…" the drive
// path they name, "\\?\UNC\host\…" the share path.
Text WithoutLongPathPrefix(TextView path) {
  if (!path.starts_with("\\\\?\\") && !path.starts_with("\\\\.\\")) return Text(path);
  const TextView rest = path.substr(4);
  if (rest.size() >= 3 && IsLetter(rest[0]) && rest[1] == ':' && (rest[2] == '\\' || rest[2] == '/')) return Text(rest);
  if (StartsWithIgnoringCase(rest, "UNC\\") && rest.size() > 4) return "\\\\" + Text(rest.substr(4));
  throw Error("the path '" + Text(path) +
              "' names a device or a volume, which no file: address reaches: give its drive or share path (C:\\…, "
              "\\\\host\\share\\…)");
}

Text WindowsPathAddress(TextView pasted, const HostAscii& hosts) {
  const Text path = WithoutLongPathPrefix(pasted);
  if (path.starts_with("\\\\")) return WithAsciiHost("file:" + PathInAddress(path), hosts);
  return "file:///" + PathInAddress(path);
}

// The authority of an address without a scheme: up to its first "/" or "\".
TextView AuthorityOf(TextView address) {
  return address.substr(0, std::min(address.find_first_of("/\\"), address.size()));
}

// The address a span of the text names.
Text SpanAddress(TextView text, SpanKind kind, const HostAscii& hosts) {
  RefuseControlCharacters(text);
  switch (kind) {
    case SpanKind::WindowsPath: return WindowsPathAddress(text, hosts);
    case SpanKind::NoFileScheme: RefuseSchemeOfNoFile(SchemeOf(text)); break;
    case SpanKind::Scheme: {
      const TextView scheme = SchemeOf(text);
      RefuseSchemeOfNoFile(scheme);
      return WithAsciiHost(IsSpecial(scheme) ? WithSlashes(text) : Text(text), hosts);
    }
    case SpanKind::ProtocolRelative: return WithAsciiHost("https:" + WithSlashes(text), hosts);
    case SpanKind::Host:
      return WithAsciiHost((IsNumericOrLocalHost(AuthorityOf(text)) ? "http://" : "https://") + WithSlashes(text),
                           hosts);
    case SpanKind::Carried:
    case SpanKind::Word: break;
  }
  // Relative, or of a scheme of its own: as written, but for a Windows path's "\".
  const TextView scheme = SchemeOf(text);
  RefuseSchemeOfNoFile(scheme);
  if (scheme.empty() && text.find('\\') != TextView::npos) return PathInAddress(text);
  return Text(text);
}

Text PercentDecoded(TextView text) {
  Text out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size() && HexDigitValue(text[at + 1]) >= 0 &&
        HexDigitValue(text[at + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[at + 1]) * 16 + HexDigitValue(text[at + 2]));
      at += 2;
    } else {
      out += text[at];
    }
  }
  return out;
}

// The addresses a redirect carries in its query ("…/url?q=https%3A%2F%2F…",
// "…/?url=https%3A…"): values that are whole web addresses, percent-decoded,
// where the address around them names no numbered file of its own.
std::vector<Text> CarriedAddresses(TextView address) {
  const std::size_t question = address.find('?');
  if (question == TextView::npos) return {};
  const TextView path = address.substr(0, question);
  const TextView name = path.substr(path.rfind('/') + 1);
  if (std::any_of(name.begin(), name.end(), IsDigit<char>)) return {};
  const TextView query = address.substr(question + 1, address.find('#', question) - question - 1);
  std::vector<Text> carried;
  for (std::size_t start = 0; start <= query.size();) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const TextView parameter = query.substr(start, end - start);
    start = end + 1;
    const std::size_t equals = parameter.find('=');
    if (equals == TextView::npos) continue;
    const Text value = PercentDecoded(parameter.substr(equals + 1));
    if ((StartsWithIgnoringCase(value, "http://") || StartsWithIgnoringCase(value, "https://")) &&
        std::find(carried.begin(), carried.end(), value) == carried.end()) {
      carried.push_back(value);
    }
  }
  return carried;
}

bool HoldsWhiteSpace(TextView text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character c = DecodeUtf8(text, at);
    if (IsWhiteSpace(c.Code)) return true;
    at += c.Length;
  }
  return false;
}

std::string Listed(const std::vector<Text>& addresses) {
  std::string list;
  for (const Text& address : addresses) list += (list.empty() ? "'" : ", '") + address + "'";
  return list;
}

PastedAddress Read(TextView pasted, const HostAscii& hosts) {
  const std::vector<AddressSpan> spans = FindAddressSpans(pasted);
  if (spans.empty()) {
    const TextView text = TrimInvisible(pasted);
    if (!HoldsWhiteSpace(text)) throw Error(std::string("the address is empty: ") + kGiveOne);
    throw Error("the text holds no address: " + std::string(kGiveOne));
  }
  // An address that names no file is none beside one that does.
  const bool namesAFile = std::any_of(spans.begin(), spans.end(),
                                      [](const AddressSpan& span) { return span.Kind != SpanKind::NoFileScheme; });
  std::vector<Text> addresses;
  for (const AddressSpan& span : spans) {
    if (namesAFile && span.Kind == SpanKind::NoFileScheme) continue;
    const Text address = SpanAddress(pasted.substr(span.Begin, span.End - span.Begin), span.Kind, hosts);
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
  }
  if (addresses.size() > 1) {
    throw Error("the text holds " + std::to_string(addresses.size()) + " addresses (" + Listed(addresses) +
                "): give one");
  }
  RefuseInvisibleCharacters(addresses.front());
  PastedAddress taken{.Address = Utf8Text(addresses.front()), .CarriedBy = std::nullopt};
  const std::vector<Text> carried = CarriedAddresses(addresses.front());
  if (carried.size() > 1) {
    throw Error("the address '" + addresses.front() + "' carries " + std::to_string(carried.size()) +
                " addresses in its query (" + Listed(carried) + "): give one");
  }
  if (carried.size() == 1) {
    // Each carried address is shorter than the one that carries it: this ends.
    PastedAddress inner = Read(carried.front(), hosts);
    inner.CarriedBy = taken.Address;
    return inner;
  }
  return taken;
}

}  // namespace

TextView TrimPasted(TextView text) { return TrimInvisible(text); }

PastedAddress ReadPastedAddress(const Utf8Text& pasted, const HostAscii& hosts) { return Read(pasted.Bytes(), hosts); }

Utf8Text TakePastedAddress(const Utf8Text& pasted, const HostAscii& hosts) {
  return Read(pasted.Bytes(), hosts).Address;
}

}  // namespace marbelo
