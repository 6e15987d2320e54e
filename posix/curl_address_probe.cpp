/*
 * Makes an address probe's HTTP requests over one libcurl easy handle held by a Session for the
 * probe's whole life. The constructor checks the settings, starts libcurl and sets every fixed
 * option once, including the header list and the body callback. Ask passes the Session, its byGet
 * flag and OriginOf to AskFollowing. Each Exchange sends either a HEAD or a one-byte range GET,
 * cuts bodies short through TakeBody, and reads status, content type, redirect target and
 * Retry-After from the finished transfer.
 */
#include "curl_address_probe.h"

#include <curl/curl.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/errors.h"
#include "libcurl.h"
#include "resources/version.h"

namespace marbelo::posix {
namespace {

// unique_ptr deleters, each calling the loaded library's matching release function.
struct EasyCleanup {
  void operator()(CURL* handle) const noexcept { Curl().easy_cleanup(handle); }
};
struct ListCleanup {
  void operator()(curl_slist* list) const noexcept { Curl().slist_free_all(list); }
};
struct UrlCleanup {
  void operator()(CURLU* url) const noexcept { Curl().url_cleanup(url); }
};
struct TextCleanup {
  void operator()(char* text) const noexcept { Curl().free(text); }
};
using Easy = std::unique_ptr<CURL, EasyCleanup>;
using HeaderList = std::unique_ptr<curl_slist, ListCleanup>;

// Bodies are not wanted: a 2xx answer's past the one byte a range asks
// for, and others' past what keeps a small error page's connection alive.
constexpr std::size_t kErrorBodyKept = 64 * 1024;

void StartLibcurl() {
  // A function-local static, so global_init runs once per process. A failed start is remembered,
  // and every later probe construction throws again.
  static const CURLcode started = Curl().global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) throw Error(std::string("cannot start libcurl: ") + Curl().easy_strerror(started));
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so an empty CURL_CA_BUNDLE falls through to SSL_CERT_DIR
  // and SSL_CERT_FILE.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The origin of an absolute address, as libcurl parses it; nothing when it cannot.
std::optional<Origin> OriginOf(const std::string& address) {
  const std::unique_ptr<CURLU, UrlCleanup> url(Curl().url());
  // A relative address fails to set and gives nothing.
  if (!url || Curl().url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::nullopt;
  const auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* text = nullptr;
    if (Curl().url_get(url.get(), which, &text, flags) != CURLUE_OK) return std::nullopt;
    const std::unique_ptr<char, TextCleanup> owned(text);
    return std::string(text);
  };
  const auto scheme = part(CURLUPART_SCHEME, 0), host = part(CURLUPART_HOST, 0),
             port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port) return std::nullopt;
  return NormalizedOrigin(*scheme, *host, std::atoi(port->c_str()));
}

}  // namespace

struct CurlAddressProbe::Session final : HttpExchanger {
  Easy easy;
  HeaderList headers;
  std::string userAgent;
  // libcurl writes its detailed message here during a failed perform. The buffer lives in the
  // Session because the handle keeps pointing at it.
  char failure[CURL_ERROR_SIZE] = {};
  bool byGet = false;  // the server refused HEAD: every later address is asked by GET (AskFollowing sets it)
  // The answer being read.
  std::size_t bodyRead = 0;
  bool bodyStopped = false;

  template <typename Value>
  void Set(CURLoption option, Value value, const char* name) {
    const CURLcode code = Curl().easy_setopt(easy.get(), option, value);
    if (code != CURLE_OK) throw Error(std::string("cannot set libcurl's ") + name + ": " + Curl().easy_strerror(code));
  }

  // Returning anything other than size * count makes libcurl end the transfer with
  // CURLE_WRITE_ERROR. bodyRead counts across calls of one transfer. A 206 answer's single byte
  // passes; a 404 page stops once more than 65536 bytes have come.
  static std::size_t TakeBody(char*, std::size_t size, std::size_t count, void* self) {
    Session& session = *static_cast<Session*>(self);
    long status = 0;
    Curl().easy_getinfo(session.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    session.bodyRead += size * count;
    const std::size_t kept = status >= 200 && status <= 299 ? 1 : kErrorBodyKept;
    if (session.bodyRead <= kept) return size * count;
    session.bodyStopped = true;
    return 0;  // ends the transfer; the connection goes with it
  }

  Answer Exchange(const std::string& url, bool byRangeGet, const std::string& asked) override {
    // Options stay on the handle between requests, so the URL and method are set again for each
    // one.
    Set(CURLOPT_URL, url.c_str(), "URL");
    if (byRangeGet) {
      Set(CURLOPT_HTTPGET, 1L, "GET");
      Set(CURLOPT_RANGE, "0-0", "range");
    } else {
      Set(CURLOPT_NOBODY, 1L, "HEAD");
    }
    // Clears the previous request's error text and body count, so neither is taken for this
    // request's.
    failure[0] = '\0';
    bodyRead = 0;
    bodyStopped = false;
    const CURLcode code = Curl().easy_perform(easy.get());
    // A write error that TakeBody caused on purpose still means an answer arrived, so it is read
    // like any other answer.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && bodyStopped)) {
      // Prefers the error buffer's specific text, falling back to the code's generic message when
      // the buffer stayed empty.
      const std::string cause = failure[0] != '\0' ? failure : Curl().easy_strerror(code);
      throw Error(UnansweredMessage(url, asked, cause));
    }
    Answer answer;
    long status = 0;
    Curl().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    answer.Status = static_cast<int>(status);
    const char* type = nullptr;
    if (Curl().easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) {
      answer.ContentType = type;
    }
    const char* location = nullptr;
    if (Curl().easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
      answer.Location = location;
    }
    // libcurl reads both forms (seconds, an HTTP date) into seconds; whether
    // the header was there at all is asked apart, as 0 is a wait too.
    curl_header* header = nullptr;
    curl_off_t retryAfter = 0;
    if (Curl().easy_header(easy.get(), "Retry-After", 0, CURLH_HEADER, -1, &header) == CURLHE_OK &&
        Curl().easy_getinfo(easy.get(), CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK) {
      // A negative wait is read as no wait.
      answer.RetryAfterSeconds = retryAfter < 0 ? 0 : static_cast<std::int64_t>(retryAfter);
    }
    return answer;
  }
};

CurlAddressProbe::CurlAddressProbe(const ProbeSettings& settings) : session_(std::make_unique<Session>()) {
  // Settings are checked before StartLibcurl, so refused settings throw without loading libcurl at
  // all.
  CheckProbeSettings(settings);
  StartLibcurl();
  Session& s = *session_;
  s.easy.reset(Curl().easy_init());
  if (!s.easy) throw Error("cannot start a libcurl session");
  s.userAgent = settings.UserAgent.empty() ? DefaultUserAgent(MARBELO_VERSION_TEXT) : settings.UserAgent;
  for (const std::string& line : settings.Headers) {
    // On failure slist_append returns null and leaves the old list intact, still owned by headers.
    curl_slist* longer = Curl().slist_append(s.headers.get(), line.c_str());
    if (longer == nullptr) throw EOutOfMemory();
    // Released first, so that reset does not free the list that longer now extends.
    static_cast<void>(s.headers.release());
    s.headers.reset(longer);
  }
  // The buffer is set before any request, so every failure can fill it.
  s.Set(CURLOPT_ERRORBUFFER, s.failure, "error buffer");
  s.Set(CURLOPT_NOSIGNAL, 1L, "no-signal mode");
  s.Set(CURLOPT_PROTOCOLS_STR, "http,https", "protocols");
  s.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "redirect protocols");
  s.Set(CURLOPT_FOLLOWLOCATION, 0L, "redirect policy");  // followed here, within the site
  s.Set(CURLOPT_SSL_VERIFYPEER, 1L, "peer verification");
  s.Set(CURLOPT_SSL_VERIFYHOST, 2L, "host verification");
  // At most one cached connection, which the next request to the same origin reuses.
  s.Set(CURLOPT_MAXCONNECTS, 1L, "connection cache");
  s.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(settings.Timeout.count()), "timeout");
  s.Set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.Timeout.count()), "connect timeout");
  s.Set(CURLOPT_USERAGENT, s.userAgent.c_str(), "user agent");
  if (!settings.Referer.empty()) s.Set(CURLOPT_REFERER, settings.Referer.c_str(), "referer");
  if (s.headers) s.Set(CURLOPT_HTTPHEADER, s.headers.get(), "headers");
  s.Set(CURLOPT_WRITEFUNCTION, &Session::TakeBody, "body reader");
  // libcurl hands this pointer to TakeBody as self. The Session lives behind session_, so its
  // address stays fixed for the handle's life.
  s.Set(CURLOPT_WRITEDATA, static_cast<void*>(&s), "body reader's data");
  // The certificate authorities as the curl tool takes them from the environment.
  if (const auto bundle = Environment("CURL_CA_BUNDLE")) {
    s.Set(CURLOPT_CAINFO, bundle->c_str(), "certificate bundle");
  } else {
    if (const auto folder = Environment("SSL_CERT_DIR")) s.Set(CURLOPT_CAPATH, folder->c_str(), "certificate folder");
    if (const auto file = Environment("SSL_CERT_FILE")) s.Set(CURLOPT_CAINFO, file->c_str(), "certificate bundle");
  }
}

CurlAddressProbe::~CurlAddressProbe() = default;

ProbeAnswer CurlAddressProbe::Ask(const std::string& address, int requestsAllowed) {
  // byGet lives in the Session, so a server's refusal of HEAD carries over to every later Ask of
  // this probe.
  return AskFollowing(*session_, address, requestsAllowed, session_->byGet, OriginOf);
}

}  // namespace marbelo::posix
