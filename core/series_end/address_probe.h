#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marbelo {

// Whether a web address exists, as its server says: each platform brings
// its own client (libcurl in posix/, WinHTTP in win32/). Addresses and texts
// are UTF-8, addresses percent-encoded as a page's links are.

// How a client asks. The same for every address of one run.
struct ProbeSettings {
  std::chrono::milliseconds Timeout{10000};  // for each request, from its start to its answer
  std::string UserAgent;                     // empty: DefaultUserAgent()
  std::string Referer;                       // empty: none sent
  // Extra header lines, "Name: value", sent with every request.
  std::vector<std::string> Headers;

  friend bool operator==(const ProbeSettings&, const ProbeSettings&) = default;
};

// "marbelo-page/VERSION", VERSION as resources/version.h gives it.
std::string DefaultUserAgent(std::string_view version);

// Throws Error when a text of the settings would break a request apart: a
// line break or NUL in the user agent, the referer or a header, a header
// line without a name before its ":" or with a name that is no token
// (RFC 9110), or a timeout of zero or less.
void CheckProbeSettings(const ProbeSettings& settings);

// Why an answer is not the address's own.
enum class Unfollowed {
  No,                // the answer is the address's (after the redirects followed)
  OtherSite,         // a redirect (Location) to another site, not followed
  TooManyRedirects,  // a redirect after kMaxRedirects followed
  RequestLimit,      // a redirect or a GET in place of a refused HEAD needed a request beyond the limit
};

// The redirects a client follows for one address, each within the site.
inline constexpr int kMaxRedirects = 5;

// What the server said of an address.
struct ProbeAnswer {
  int Status = 0;           // the HTTP status of the last answer
  std::string ContentType;  // its Content-Type as sent; empty when it sent none
  // Retry-After (seconds, or an HTTP date made seconds from now; never
  // below 0), when the answer holds one.
  std::optional<std::int64_t> RetryAfterSeconds;
  std::string FinalAddress;  // the address that answered, after the redirects followed
  Unfollowed Stop = Unfollowed::No;
  std::string Location;  // where a redirect not followed pointed (absolute)
  int Requests = 1;      // the HTTP requests this answer took
};

// One client for a run: one connection kept where the server allows it,
// one request at a time.
//
// Exists = a 2xx answer to HEAD. Where HEAD is refused (405, 501) the
// client asks the same address with a GET of "Range: bytes=0-0", reads no
// more than that byte of a 2xx answer's body, and asks by GET from then on.
// Redirects (301, 302, 303, 307, 308) are followed up to kMaxRedirects,
// each only within the same site: the same scheme, host and port (the
// origin of the URL standard), so that a run talks to the one server it
// was pointed at.
class AddressProbe {
 public:
  virtual ~AddressProbe() = default;
  // Asks with at most `requestsAllowed` (at least 1) HTTP requests.
  // Throws Error naming the address and the cause when no answer comes:
  // a name that does not resolve, a refused connection, a certificate that
  // does not verify, the timeout, an address that is not http or https.
  virtual ProbeAnswer Ask(const std::string& address, int requestsAllowed) = 0;
};

// One HTTP request and its answer, as each platform's client makes it:
// the step AskFollowing takes again for each redirect and a refused HEAD.
class HttpExchanger {
 public:
  struct Answer {
    int Status = 0;
    std::string ContentType;
    std::optional<std::int64_t> RetryAfterSeconds;
    std::string Location;  // a redirect's, made absolute against the address asked; empty without one
  };
  virtual ~HttpExchanger() = default;
  // HEAD, or a GET of "Range: bytes=0-0". `asked` is the address before
  // any redirect, for the message of the Error thrown when no answer comes.
  virtual Answer Exchange(const std::string& address, bool byRangeGet, const std::string& asked) = 0;
};

// The message of the Error an exchanger throws when no answer comes: the
// address, the one asked where a redirect led there, and the client's cause.
std::string UnansweredMessage(const std::string& address, const std::string& asked, std::string_view cause);

// The part of an origin two addresses are compared by: scheme and host in
// lower case, the port with the scheme's default filled in.
struct Origin {
  std::string Scheme, Host;
  int Port = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};

// The scheme and host in ASCII lower case, the rest as it is.
Origin NormalizedOrigin(std::string_view scheme, std::string_view host, int port);

// An AddressProbe's Ask on an exchanger, by the rules above. `byRangeGet`
// is the client's: set once HEAD is refused. `originOf` parses an absolute
// address the platform's way (nothing when it cannot).
ProbeAnswer AskFollowing(HttpExchanger& exchanger, const std::string& address, int requestsAllowed, bool& byRangeGet,
                         std::optional<Origin> (*originOf)(const std::string& address));

// A redirect status whose Location a client follows.
bool IsRedirect(int status) noexcept;

// A Content-Type's media type without its parameters, in lower case
// ("image/jpeg" from "Image/JPEG; q=1"): what "the same kind of content" compares.
std::string MediaTypeOf(std::string_view contentType);

}  // namespace marbelo
