#include "core/address/address_spans.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/ascii_classes.h"
#include "core/code_page.h"
#include "core/errors.h"
#include "core/address/host_shape.h"
#include "core/address/unicode_properties.h"

namespace marbelo {
namespace {

// The text's characters, each with the byte it starts at; past the end, 0.
class Chars {
 public:
  explicit Chars(TextView text) : text_(text) {
    for (std::size_t at = 0; at < text.size();) {
      const Utf8Character c = DecodeUtf8(text, at);
      codes_.push_back(c.Code);
      starts_.push_back(at);
      at += c.Length;
    }
  }
  std::size_t size() const noexcept { return codes_.size(); }
  char32_t operator[](std::size_t i) const noexcept { return i < codes_.size() ? codes_[i] : 0; }
  std::size_t ByteAt(std::size_t i) const noexcept { return i < starts_.size() ? starts_[i] : text_.size(); }
  TextView Between(std::size_t from, std::size_t to) const noexcept {
    return text_.substr(ByteAt(from), ByteAt(to) - ByteAt(from));
  }
  // Whether the characters from `at` are `ascii`, in either case.
  bool StartsWithWord(std::size_t at, std::string_view ascii) const noexcept {
    for (std::size_t k = 0; k < ascii.size(); ++k) {
      const char32_t c = (*this)[at + k];
      if ((IsLetter(c) ? (c | 0x20) : c) != static_cast<char32_t>(ascii[k])) return false;
    }
    return true;
  }

 private:
  TextView text_;
  std::vector<char32_t> codes_;
  std::vector<std::size_t> starts_;
};

bool IsSchemeCharacter(char32_t c) { return IsLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; }
bool IsSlash(char32_t c) { return c == '/' || c == '\\'; }
bool IsLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool IsPunctuationBeyondAscii(char32_t c) { return c >= 0x80 && PunctuationOf(c) != Punctuation::None; }
bool IsQuoteBeyondAscii(char32_t c) {
  const Punctuation p = c >= 0x80 ? PunctuationOf(c) : Punctuation::None;
  return p == Punctuation::InitialQuote || p == Punctuation::FinalQuote;
}
bool IsOneOf(char32_t c, std::string_view ascii) {
  return c < 0x80 && c != 0 && ascii.find(static_cast<char>(c)) != std::string_view::npos;
}

// The label separators IDNA reads as "." (RFC 3490, 3.1): a host keeps them.
bool IsLabelSeparator(char32_t c) { return c == 0x3002 || c == 0xFF0E || c == 0xFF61; }

// What RFC 3986 (appendix C) names as the delimiters of addresses in text,
// and what no address holds: a code quote's "`" and a chat link's "|".
bool EndsEveryAddress(char32_t c) { return IsOneOf(c, "\"<>`|"); }

// What may stand before a word: white space, markup and punctuation.
bool BreaksWords(char32_t c) {
  return IsInvisible(c) || IsPunctuationBeyondAscii(c) || IsOneOf(c, "\"'()<>[]{}=|*_~,;:!`");
}

// What a host starts with: a letter or a digit of any script, or an IPv6 address's "[".
bool IsHostStart(char32_t c) {
  if (c < 0x80) return IsLetter(c) || IsDigit(c) || c == '[';
  return !IsInvisible(c) && PunctuationOf(c) == Punctuation::None;
}

// Schemes whose addresses are a mail, a call, a script, a browser's own
// object or a torrent's hash: none names a file of a numbered series.
bool NamesNoFile(TextView scheme) {
  static constexpr std::string_view kNoFile[] = {"about",  "blob", "data", "javascript", "magnet",
                                                 "mailto", "sms",  "tel",  "urn",        "vbscript"};
  return std::any_of(std::begin(kNoFile), std::end(kNoFile), [&](std::string_view name) {
    return name.size() == scheme.size() && std::equal(name.begin(), name.end(), scheme.begin(), [](char a, char b) {
             return a == (IsLetter(b) ? static_cast<char>(b | 0x20) : b);
           });
  });
}

// The end of the scheme starting at `at` (its ":"), or nothing.
std::optional<std::size_t> SchemeEnd(const Chars& c, std::size_t at) {
  if (!IsLetter(c[at]) || (at > 0 && IsSchemeCharacter(c[at - 1]))) return std::nullopt;
  std::size_t k = at;
  while (IsSchemeCharacter(c[k])) ++k;
  if (c[k] != ':') return std::nullopt;
  return k;
}

struct Start {
  std::size_t At;
  SpanKind Kind;
  char32_t Opener;  // the character before the address that may close it again, or 0
};

// Scheme "://" (or ":\\", or JSON's ":\/\/"); a scheme before another, as
// in "blob:https://…"; a scheme that names no file.
std::optional<SpanKind> SchemeAt(const Chars& c, std::size_t at) {
  const std::optional<std::size_t> colon = SchemeEnd(c, at);
  // One letter before ":" is a drive, not a scheme.
  if (!colon || *colon - at < 2) return std::nullopt;
  if (IsSlash(c[*colon + 1]) && IsSlash(c[*colon + 2])) return SpanKind::Scheme;
  if (const std::optional<std::size_t> inner = SchemeEnd(c, *colon + 1);
      inner && IsSlash(c[*inner + 1]) && IsSlash(c[*inner + 2])) {
    return SpanKind::Scheme;
  }
  if (NamesNoFile(c.Between(at, *colon)) && *colon + 1 < c.size() && !IsInvisible(c[*colon + 1])) {
    return SpanKind::NoFileScheme;
  }
  return std::nullopt;
}

std::optional<SpanKind> WindowsPathAt(const Chars& c, std::size_t at) {
  if (IsLetter(c[at]) && c[at + 1] == ':' && IsSlash(c[at + 2])) return SpanKind::WindowsPath;
  if (c[at] != '\\' || c[at + 1] != '\\') return std::nullopt;
  if ((c[at + 2] == '?' || c[at + 2] == '.') && c[at + 3] == '\\') return SpanKind::WindowsPath;
  if (IsHostStart(c[at + 2]) && c[at + 2] != '[') return SpanKind::WindowsPath;
  return std::nullopt;
}

// What an authority of an address without a scheme may hold.
bool IsAuthorityCharacter(char32_t c) {
  if (c < 0x80) return IsLetter(c) || IsDigit(c) || IsOneOf(c, "-._~%:@");
  return !IsWhiteSpace(c) && (PunctuationOf(c) == Punctuation::None || IsLabelSeparator(c));
}

// Where the IPv6 address in brackets at `at` ends: at its "]", or where a
// character no such address holds stands (its zone may follow a "%25").
std::size_t Ipv6End(const Chars& c, std::size_t at) {
  std::size_t k = at + 1;
  while (IsLetter(c[k]) || IsDigit(c[k]) || c[k] == ':' || c[k] == '.' || c[k] == '%') ++k;
  return k;
}

std::optional<SpanKind> HostAt(const Chars& c, std::size_t at) {
  if (c[at] == '/' && c[at + 1] == '/' && IsHostStart(c[at + 2])) return SpanKind::ProtocolRelative;
  if (!IsHostStart(c[at])) return std::nullopt;
  std::size_t end = at;
  if (c[at] == '[') {
    end = Ipv6End(c, at);
    if (c[end] != ']') return std::nullopt;
    ++end;
  }
  while (end < c.size() && IsAuthorityCharacter(c[end])) ++end;
  if (end == at || !IsSlash(c[end]) || !IsHostAuthority(c.Between(at, end))) return std::nullopt;
  return SpanKind::Host;
}

// What an address starting here is, as a link-detecting reader sees it.
std::optional<SpanKind> AddressAt(const Chars& c, std::size_t at) {
  if (const auto scheme = SchemeAt(c, at)) return scheme;
  if (at > 0 && !BreaksWords(c[at - 1])) return std::nullopt;
  if (const auto windows = WindowsPathAt(c, at)) return windows;
  return HostAt(c, at);
}

// The first character before `at` that is not invisible, or 0.
char32_t OpenerBefore(const Chars& c, std::size_t at) {
  while (at > 0 && IsInvisible(c[at - 1])) --at;
  return at > 0 ? c[at - 1] : 0;
}

// Markup that carries an address: an HTML attribute href or src, a
// Markdown link's or image's "](", a forum's "[url=", "[url]", "[img]".
// Where its value starts, and what opened it.
std::optional<Start> CarriedAt(const Chars& c, std::size_t at) {
  std::size_t value = 0;
  char32_t opener = 0;
  if (c[at] == ']' && c[at + 1] == '(') {
    value = at + 2;
    opener = '(';
    if (c[value] == '<') opener = c[value++];
  } else if (c[at] == '[' && (c.StartsWithWord(at + 1, "url") || c.StartsWithWord(at + 1, "img")) &&
             (c[at + 4] == '=' || c[at + 4] == ']')) {
    value = at + 5;
    opener = c[at + 4];
  } else {
    const std::size_t length = c.StartsWithWord(at, "href") ? 4 : c.StartsWithWord(at, "src") ? 3 : 0;
    if (length == 0 || (at > 0 && !BreaksWords(c[at - 1]))) return std::nullopt;
    std::size_t k = at + length;
    while (c[k] == ' ' || c[k] == '\t') ++k;
    if (c[k] != '=') return std::nullopt;
    ++k;
    while (c[k] == ' ' || c[k] == '\t') ++k;
    opener = '=';
    if (c[k] == '"' || c[k] == '\'') opener = c[k++];
    value = k;
  }
  // A place in the same page ("#top") names no file.
  if (value >= c.size() || c[value] == '#' || IsInvisible(c[value]) || EndsEveryAddress(c[value])) {
    return std::nullopt;
  }
  std::optional<SpanKind> kind = SchemeAt(c, value);
  if (!kind) kind = WindowsPathAt(c, value);
  if (!kind) kind = HostAt(c, value);
  return Start{value, kind.value_or(SpanKind::Carried), opener};
}

std::optional<Start> StartAt(const Chars& c, std::size_t at) {
  if (const auto carried = CarriedAt(c, at)) return carried;
  if (const auto kind = AddressAt(c, at)) return Start{at, *kind, OpenerBefore(c, at)};
  return std::nullopt;
}

// The quote that closes what `opener` opened, or 0: brackets close by
// their pairs as the address is read.
char32_t CloserOf(char32_t opener) {
  switch (opener) {
    case '"':
    case '\'':
    case '`': return opener;
    case '<': return '>';
    default: return 0;
  }
}

// A file name's extension at the end of `name`: a "." and 1 to 5 letters
// and digits, a letter among them.
bool EndsWithExtension(TextView name) {
  if (name.size() > 6) name.remove_prefix(name.size() - 6);  // its "." is among the last six
  const std::size_t dot = name.rfind('.');
  if (dot == TextView::npos) return false;
  const TextView extension = name.substr(dot + 1);
  return !extension.empty() && extension.size() <= 5 &&
         std::all_of(extension.begin(), extension.end(), [](char ch) { return IsLetter(ch) || IsDigit(ch); }) &&
         std::any_of(extension.begin(), extension.end(), IsLetter<char>);
}

// Where the host of an address starting at `at` ends: after its scheme and
// slashes, the characters a host holds, an IPv6 address in brackets.
std::size_t AuthorityEnd(const Chars& c, std::size_t at, SpanKind kind) {
  std::size_t k = at;
  if (kind == SpanKind::Scheme) {
    k = *SchemeEnd(c, k) + 1;
    if (const auto inner = SchemeEnd(c, k); inner && IsSlash(c[*inner + 1])) k = *inner + 1;
    while (IsSlash(c[k])) ++k;
  } else if (kind == SpanKind::ProtocolRelative) {
    k += 2;
  } else if (kind != SpanKind::Host) {
    return k;
  }
  const std::size_t begin = k;
  for (; k < c.size(); ++k) {
    if (c[k] == '[' && (k == begin || c[k - 1] == '@')) {
      k = Ipv6End(c, k);
      if (c[k] != ']') return k;
    } else if (!IsAuthorityCharacter(c[k])) {
      return k;
    }
  }
  return k;
}

class AddressEnd {
 public:
  AddressEnd(const Chars& c, const Start& start)
      : c_(c), start_(start), windows_(start.Kind == SpanKind::WindowsPath) {}

  std::size_t Find() const {
    std::size_t k = AuthorityEnd(c_, start_.At, start_.Kind);
    const bool web = k > start_.At;
    // A host is followed by its path, its query or its fragment, or by nothing of the address.
    if (web && !IsSlash(c_[k]) && c_[k] != '?' && c_[k] != '#') return k;
    // The "?" of Windows's "\\?\" prefix is no end.
    if (windows_ && c_[k] == '\\' && c_[k + 1] == '\\' && (c_[k + 2] == '?' || c_[k + 2] == '.')) k += 3;
    const char32_t closer = CloserOf(start_.Opener);
    std::vector<char32_t> open;  // the brackets opened and not closed, by the pair that closes each
    std::size_t segment = k;     // where the path's last segment starts
    bool query = false;
    while (k < c_.size()) {
      const char32_t ch = c_[k];
      if (closer != 0 && ch == closer) break;
      if (IsWhiteSpace(ch) || EndsEveryAddress(ch)) {
        std::size_t next = k + 1;
        while (next < c_.size() && IsWhiteSpace(c_[next])) ++next;
        if (query || (windows_ && EndsEveryAddress(ch)) || !GoesOn(segment, k, next)) break;
        k = next;
        continue;
      }
      if (windows_ ? IsOneOf(ch, "*?") : IsOneOf(ch, "[]")) break;
      if (!windows_ && (ch == '?' || ch == '#')) query = true;
      if (IsSlash(ch)) segment = k + 1;
      if (const std::optional<PairedBracket> bracket = PairedBracketOf(ch)) {
        if (bracket->Opens) {
          open.push_back(bracket->Pair);
        } else if (!open.empty() && open.back() == ch) {
          open.pop_back();
        } else {
          break;
        }
      } else if (IsPunctuationBeyondAscii(ch) && (!windows_ || IsQuoteBeyondAscii(ch))) {
        break;
      }
      ++k;
    }
    return WithoutTrailing(k);
  }

 private:
  // Whether the white space from `blank` to `next` is inside the address:
  // its file name has no extension yet and the next word goes on with it.
  bool GoesOn(std::size_t segment, std::size_t blank, std::size_t next) const {
    if (next >= c_.size() || blank == segment) return false;
    bool lineBreak = false;
    for (std::size_t k = blank; k < next; ++k) lineBreak = lineBreak || IsLineBreak(c_[k]);
    if ((windows_ && lineBreak) || EndsWithExtension(c_.Between(segment, blank)) || StartAt(c_, next)) return false;
    if (windows_) return !EndsEveryAddress(c_[next]);
    if (lineBreak) {
      // The next line's first word going on with the path: a line break inside the address.
      for (std::size_t k = next; k < c_.size() && !IsWhiteSpace(c_[k]); ++k) {
        if (IsSlash(c_[k])) return true;
      }
      return false;
    }
    // The rest of the line going on with the path before another address starts.
    if (next < pathGoesOnTo_) return true;
    for (std::size_t k = next; k < c_.size() && !IsLineBreak(c_[k]); ++k) {
      if (IsSlash(c_[k])) {
        pathGoesOnTo_ = k;  // the blanks before it need no second look
        return true;
      }
      if (k > next && StartAt(c_, k)) return false;
    }
    return false;
  }

  // The end without the sentence's punctuation, emphasis marks and
  // invisible characters after the address.
  std::size_t WithoutTrailing(std::size_t end) const {
    while (end > start_.At) {
      const char32_t ch = c_[end - 1];
      const bool punctuation = IsOneOf(ch, ".,;:!?*_~") || (IsPunctuationBeyondAscii(ch) && !PairedBracketOf(ch)) ||
                               (ch == '\'' && start_.Opener == '\'');
      if (!IsInvisible(ch) && !punctuation) break;
      --end;
    }
    return end;
  }

  const Chars& c_;
  Start start_;
  bool windows_;
  mutable std::size_t pathGoesOnTo_ = 0;  // where the line goes on with the path, as far as it was looked at
};

// --- A text with no address of these: its words --------------------------

// What closes a wrapper opened by `opener`: its bracket pair, the same
// ASCII quote, ">" for "<"; quotes beyond ASCII close with any quote of
// theirs ("„…“", "»…«"). 0: `opener` opens nothing.
bool Closes(char32_t opener, char32_t closer) {
  if (const auto bracket = PairedBracketOf(opener); bracket && bracket->Opens) return bracket->Pair == closer;
  if (IsOneOf(opener, "\"'`")) return closer == opener;
  if (opener == '<') return closer == '>';
  const bool quote = IsQuoteBeyondAscii(opener) || (opener >= 0x80 && PunctuationOf(opener) == Punctuation::Open);
  return quote && IsQuoteBeyondAscii(closer);
}

bool Opens(char32_t c) {
  if (const auto bracket = PairedBracketOf(c)) return bracket->Opens;
  return IsOneOf(c, "\"'`<") || IsQuoteBeyondAscii(c) || (c >= 0x80 && PunctuationOf(c) == Punctuation::Open);
}

bool ClosesSomething(char32_t c) {
  if (const auto bracket = PairedBracketOf(c)) return !bracket->Opens;
  return IsOneOf(c, "\"'`>") || IsQuoteBeyondAscii(c);
}

// A word's characters from Begin to End.
struct Range {
  std::size_t Begin, End;
};

// Whether the wrapper at the word's start is closed only at its end: "(a)(b)" is no pair.
bool IsWrapped(const Chars& c, Range word) {
  if (word.End - word.Begin < 2 || !Opens(c[word.Begin]) || !Closes(c[word.Begin], c[word.End - 1])) return false;
  const char32_t opener = c[word.Begin];
  if (!PairedBracketOf(opener)) return true;
  int depth = 0;
  for (std::size_t k = word.Begin; k + 1 < word.End; ++k) {
    if (c[k] == opener) ++depth;
    if (Closes(opener, c[k]) && --depth == 0) return false;
  }
  return true;
}

// The sentence's punctuation after a word, and a closing bracket that closes none of it.
Range WithoutClosingPunctuation(const Chars& c, Range word) {
  while (word.End > word.Begin) {
    const char32_t last = c[word.End - 1];
    bool unopened = false;
    if (const auto bracket = PairedBracketOf(last); bracket && !bracket->Opens) {
      int balance = 0;
      for (std::size_t k = word.Begin; k < word.End; ++k) balance += c[k] == bracket->Pair ? 1 : c[k] == last ? -1 : 0;
      unopened = balance < 0;
    }
    const bool sentence = IsOneOf(last, ".,;:!?") || (last >= 0x80 && PunctuationOf(last) == Punctuation::Other);
    if (!sentence && !unopened && !IsInvisible(last)) break;
    --word.End;
  }
  return word;
}

// Emphasis marks around a word, the same at both ends ("**…**", "_…_").
Range WithoutEmphasis(const Chars& c, Range word) {
  while (word.End - word.Begin >= 2 && IsOneOf(c[word.Begin], "*_~") && c[word.End - 1] == c[word.Begin]) {
    ++word.Begin;
    --word.End;
  }
  return word;
}

// One pair of wrappers, or a lone one whose partner is nowhere in the word.
Range Unwrapped(const Chars& c, Range word) {
  word = WithoutEmphasis(c, WithoutClosingPunctuation(c, word));
  if (IsWrapped(c, word)) {
    word = {word.Begin + 1, word.End - 1};
  } else if (word.End > word.Begin && Opens(c[word.Begin]) && !ClosesSomething(c[word.Begin])) {
    bool closed = false;
    for (std::size_t k = word.Begin + 1; k < word.End; ++k) closed = closed || Closes(c[word.Begin], c[k]);
    if (!closed) ++word.Begin;
  } else if (word.End > word.Begin && ClosesSomething(c[word.End - 1])) {
    bool opened = false;
    for (std::size_t k = word.Begin; k + 1 < word.End; ++k) opened = opened || Closes(c[k], c[word.End - 1]);
    if (!opened) --word.End;
  }
  // A lone quote at the start, as quotes are: they open and close alike.
  if (word.End > word.Begin && IsOneOf(c[word.Begin], "\"'`")) {
    bool closed = false;
    for (std::size_t k = word.Begin + 1; k < word.End; ++k) closed = closed || c[k] == c[word.Begin];
    if (!closed) ++word.Begin;
  }
  return WithoutClosingPunctuation(c, word);
}

std::vector<AddressSpan> Words(const Chars& c) {
  std::vector<AddressSpan> paths;
  std::optional<AddressSpan> only;
  std::size_t words = 0;
  for (std::size_t k = 0; k < c.size();) {
    if (IsInvisible(c[k])) {
      ++k;
      continue;
    }
    Range word{k, k};
    while (word.End < c.size() && !IsWhiteSpace(c[word.End])) ++word.End;
    k = word.End;
    while (word.End > word.Begin && IsInvisible(c[word.End - 1])) --word.End;
    ++words;
    const Range inside = Unwrapped(c, word);
    if (inside.End <= inside.Begin) continue;
    const AddressSpan span{c.ByteAt(inside.Begin), c.ByteAt(inside.End), SpanKind::Word};
    only = span;
    for (std::size_t i = inside.Begin; i < inside.End; ++i) {
      if (IsSlash(c[i])) {
        paths.push_back(span);
        break;
      }
    }
  }
  if (!paths.empty()) return paths;
  if (words == 1 && only) return {*only};
  return {};
}

// --- Defanged addresses ------------------------------------------------------

// The marks that make an address unclickable on purpose, and what they stand for.
struct Defang {
  std::string_view Mark, Meant;
};
constexpr Defang kDefangs[] = {{"[.]", "."},   {"(.)", "."}, {"{.}", "."},    {"[dot]", "."},
                               {"(dot)", "."}, {"[:]", ":"}, {"[://]", "://"}};

bool IsDefangedScheme(TextView scheme) {
  if (scheme.size() < 4) return false;
  const auto x = [&](std::size_t i) { return scheme[i] == 'x' || scheme[i] == 'X'; };
  const bool hxxp = (scheme[0] == 'h' || scheme[0] == 'H') && x(1) && x(2) && (scheme[3] == 'p' || scheme[3] == 'P');
  return hxxp && (scheme.size() == 4 || (scheme.size() == 5 && (scheme[4] == 's' || scheme[4] == 'S')));
}

bool IsNameCharacter(char32_t c) {
  return IsLetter(c) || IsDigit(c) || (c >= 0x80 && !IsInvisible(c) && !IsPunctuationBeyondAscii(c));
}

// The end of the word of scheme characters at `at` where one starts there.
std::optional<std::size_t> SchemeWordEnd(const Chars& c, std::size_t at) {
  if (!IsLetter(c[at]) || (at > 0 && IsSchemeCharacter(c[at - 1]))) return std::nullopt;
  std::size_t end = at;
  while (IsSchemeCharacter(c[end])) ++end;
  return end;
}

// The mark of a defanged address at `at`: "hxxp:", "hxxps[:]", "https[:]//",
// or a "[.]" between two characters of a name.
std::optional<Defang> DefangAt(const Chars& c, std::size_t at) {
  if (const auto end = SchemeWordEnd(c, at)) {
    if (IsDefangedScheme(c.Between(at, *end)) && (c[*end] == ':' || c[*end] == '[')) {
      return Defang{c.Between(at, *end), *end - at == 5 ? "https" : "http"};
    }
  }
  for (const Defang& mark : kDefangs) {
    if (!c.StartsWithWord(at, mark.Mark)) continue;
    const std::size_t after = at + mark.Mark.size();
    // "[:]" after a scheme and before its "//"; "[.]" between two characters of a name.
    if (mark.Meant == "." ? at > 0 && IsNameCharacter(c[at - 1]) && IsNameCharacter(c[after])
                          : at > 0 && IsSchemeCharacter(c[at - 1]) &&
                                (mark.Meant == "://" || (c[after] == '/' && c[after + 1] == '/'))) {
      return mark;
    }
  }
  return std::nullopt;
}

// Throws Error where the text holds an address defanged as threat reports
// write them, with the address it stands for.
void RefuseDefanged(const Chars& c) {
  for (std::size_t at = 0; at < c.size(); ++at) {
    if (!DefangAt(c, at)) continue;
    std::size_t begin = at, end = at;
    while (begin > 0 && !IsWhiteSpace(c[begin - 1])) --begin;
    while (end < c.size() && !IsWhiteSpace(c[end])) ++end;
    Text meant;
    for (std::size_t k = begin; k < end;) {
      if (const std::optional<Defang> mark = DefangAt(c, k)) {
        meant += mark->Meant;
        k += mark->Mark.size();
      } else {
        meant += c.Between(k, k + 1);
        ++k;
      }
    }
    throw Error("the address '" + Text(c.Between(begin, end)) +
                "' is defanged, written so that no one opens it by mistake: write it as it is meant ('" + meant +
                "') to fetch its series");
  }
}

}  // namespace

std::vector<AddressSpan> FindAddressSpans(TextView text) {
  const Chars c(text);
  RefuseDefanged(c);
  std::vector<AddressSpan> spans;
  for (std::size_t at = 0; at < c.size();) {
    const std::optional<Start> start = StartAt(c, at);
    if (!start) {
      ++at;
      continue;
    }
    const std::size_t end = AddressEnd(c, *start).Find();
    if (end > start->At) spans.push_back({c.ByteAt(start->At), c.ByteAt(end), start->Kind});
    at = std::max(end, start->At + 1);
  }
  return spans.empty() ? Words(c) : spans;
}

TextView TrimInvisible(TextView text) {
  const Chars c(text);
  std::size_t begin = 0, end = c.size();
  while (begin < end && IsInvisible(c[begin])) ++begin;
  while (end > begin && IsInvisible(c[end - 1])) --end;
  return c.Between(begin, end);
}

}  // namespace marbelo
