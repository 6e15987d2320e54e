/*
 * Holds the platform-neutral part of asking whether a web address exists. It checks the settings
 * before any request, folds scheme and host for origin comparison, and drives a platform's
 * HttpExchanger through AskFollowing. That loop falls back from a refused HEAD to a range GET,
 * follows same-site redirects, and keeps within a request budget. Helpers recognise redirect
 * statuses, build the no-answer message and reduce a Content-Type to its media type.
 */
#include "core/series_end/address_probe.h"

#include <algorithm>

#include "core/errors.h"

namespace marbelo {
namespace {

// The view is given length 3 so that the NUL is searched for too; the bare literal would end
// before it.
bool BreaksALine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

// RFC 9110's tchar.
bool IsTokenCharacter(char c) {
  // Bytes outside ASCII fail every test, so a header name holding them is refused.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

}  // namespace

std::string DefaultUserAgent(std::string_view version) { return "marbelo-page/" + std::string(version); }

void CheckProbeSettings(const ProbeSettings& settings) {
  // A count of zero or less, negative included, is refused.
  if (settings.Timeout.count() <= 0) throw Error("the timeout must be longer than 0");
  if (BreaksALine(settings.UserAgent)) throw Error("the user agent holds a line break or a NUL");
  if (BreaksALine(settings.Referer)) throw Error("the referer holds a line break or a NUL");
  for (const std::string& header : settings.Headers) {
    if (BreaksALine(header)) throw Error("the header '" + header + "' holds a line break or a NUL");
    const std::size_t colon = header.find(':');
    const std::string_view name = std::string_view(header).substr(0, colon);
    // Examples: ": x" has an empty name, "Na me: v" has a blank in its name, and "Name value" has
    // no colon; each of these throws.
    if (colon == std::string::npos || name.empty() || !std::all_of(name.begin(), name.end(), IsTokenCharacter)) {
      throw Error("the header '" + header + "' is not 'Name: value'");
    }
  }
}

Origin NormalizedOrigin(std::string_view scheme, std::string_view host, int port) {
  return {Lower(scheme), Lower(host), port};
}

ProbeAnswer AskFollowing(HttpExchanger& exchanger, const std::string& address, int requestsAllowed, bool& byRangeGet,
                         std::optional<Origin> (*originOf)(const std::string& address)) {
  ProbeAnswer answer;
  // ProbeAnswer starts Requests at 1, so it is reset here and counted once per exchange.
  answer.Requests = 0;
  std::string url = address;
  int redirects = 0;
  for (;;) {
    // This check runs before each exchange: with 1 request allowed, a 405 to HEAD ends here on the
    // second pass, and the 405 status is kept.
    if (answer.Requests >= requestsAllowed) {
      answer.Stop = Unfollowed::RequestLimit;
      return answer;
    }
    HttpExchanger::Answer exchange = exchanger.Exchange(url, byRangeGet, address);
    ++answer.Requests;
    answer.Status = exchange.Status;
    answer.ContentType = std::move(exchange.ContentType);
    answer.RetryAfterSeconds = exchange.RetryAfterSeconds;
    answer.FinalAddress = url;
    // byRangeGet belongs to the caller, so once set it stays set for later addresses. The retry
    // counts as a request but not as a redirect.
    if (!byRangeGet && (answer.Status == 405 || answer.Status == 501)) {
      byRangeGet = true;  // and the same address again
      continue;
    }
    // A redirect status without a Location is returned as the answer, with Stop left at No.
    if (!IsRedirect(answer.Status) || exchange.Location.empty()) return answer;
    const std::optional<Origin> here = originOf(url), there = originOf(exchange.Location);
    // An address either side that cannot be parsed counts as another site.
    if (!here || !there || *here != *there) {
      answer.Stop = Unfollowed::OtherSite;
      answer.Location = std::move(exchange.Location);
      return answer;
    }
    // Five redirects are followed; a sixth redirect answer stops here and carries its Location.
    if (redirects == kMaxRedirects) {
      answer.Stop = Unfollowed::TooManyRedirects;
      answer.Location = std::move(exchange.Location);
      return answer;
    }
    ++redirects;
    url = std::move(exchange.Location);
  }
}

std::string UnansweredMessage(const std::string& address, const std::string& asked, std::string_view cause) {
  // Example: "cannot ask B (redirected from A): timeout" when the two addresses differ, or "cannot
  // ask A: timeout" when they are the same.
  return "cannot ask " + address + (address == asked ? "" : " (redirected from " + asked + ")") + ": " +
         std::string(cause);
}

bool IsRedirect(int status) noexcept {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string MediaTypeOf(std::string_view contentType) {
  // Example: " text/html ; charset=utf-8" gives "text/html". Without a ";" the whole text is
  // trimmed and lowered.
  std::string_view type = contentType.substr(0, contentType.find(';'));
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!type.empty() && blank(type.front())) type.remove_prefix(1);
  while (!type.empty() && blank(type.back())) type.remove_suffix(1);
  return Lower(type);
}

}  // namespace marbelo
