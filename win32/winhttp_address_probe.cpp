#include "winhttp_address_probe.h"

#include <windows.h>
#include <shlwapi.h>
#include <winhttp.h>

#include <algorithm>
#include <cwctype>
#include <optional>
#include <string_view>

#include "core/errors.h"
#include "core/page_file/page_file.h"
#include "error_text.h"
#include "handles.h"
#include "resources/version.h"
#include "text_convert.h"

namespace marbelo::win {
namespace {

void CloseInternet(HINTERNET handle) noexcept { ::WinHttpCloseHandle(handle); }
using UniqueInternet = UniqueHandle<HINTERNET, CloseInternet>;

void FreeGlobal(wchar_t* text) noexcept { ::GlobalFree(text); }
using GlobalText = UniqueHandle<wchar_t*, FreeGlobal>;

// Bodies are not wanted: a 2xx answer's past the one byte a range asks
// for, and others' past what keeps a small error page's connection alive.
constexpr DWORD kErrorBodyKept = 64 * 1024;

std::string Narrow(std::wstring_view text) { return Utf16ToUtf8(AsUtf16(text)); }

// Windows' own texts of the WinHTTP errors a probe meets, for a system
// whose winhttp.dll has none (Wine's).
const char* KnownWinHttpText(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT: return "The operation timed out";
    case ERROR_WINHTTP_INTERNAL_ERROR: return "An internal error occurred in WinHTTP";
    case ERROR_WINHTTP_INVALID_URL: return "The URL is invalid";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "The URL does not use a recognized protocol";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "The server name or address could not be resolved";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "The connection with the server was terminated abnormally";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "The server returned an invalid or unrecognized response";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return "An error occurred in the secure channel support";
    case ERROR_WINHTTP_SECURE_FAILURE: return "A security error occurred";
    case ERROR_WINHTTP_SECURE_INVALID_CA: return "The certificate authority is invalid or incorrect";
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID: return "The certificate's host name is invalid or does not match";
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: return "The certificate's date is invalid or has expired";
    case ERROR_WINHTTP_SECURE_CERT_REVOKED: return "The certificate has been revoked";
    case ERROR_WINHTTP_SECURE_INVALID_CERT: return "The certificate is invalid";
    default: return nullptr;
  }
}

// WinHTTP's own texts are in its module; the system's are the rest.
std::string WinHttpErrorText(DWORD code) {
  if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) {
    if (const std::optional<std::string> text = ModuleErrorText(::GetModuleHandleW(L"winhttp.dll"), code)) {
      return std::string(WithoutClosingStop(*text));
    }
    if (const char* known = KnownWinHttpText(code)) return known;
    return "WinHTTP error " + std::to_string(code);
  }
  return std::string(WithoutClosingStop(SystemErrorText(code)));
}

// What a refused certificate's flags say, in words.
std::string CertificateTrouble(DWORD flags) {
  static constexpr std::pair<DWORD, const char*> kWords[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "its authority is not trusted"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "it is for another name"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "it is out of date"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "it is revoked"},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "its revocation could not be checked"},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "it is invalid"},
      {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "the secure channel failed"},
  };
  std::string words;
  for (const auto& [flag, text] : kWords) {
    if ((flags & flag) != 0) words += (words.empty() ? "" : ", ") + std::string(text);
  }
  return words.empty() ? words : "the server's certificate: " + words;
}

// An address as WinHTTP takes it apart.
struct Parts {
  bool secure = false;
  std::wstring scheme, host, object;  // object: the path and query, without a fragment
  INTERNET_PORT port = 0;
};

std::optional<Parts> Crack(const std::wstring& address) {
  URL_COMPONENTS components{};
  components.dwStructSize = sizeof components;
  components.dwSchemeLength = components.dwHostNameLength = components.dwUrlPathLength = components.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (!::WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &components)) return std::nullopt;
  if (components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS) {
    ::SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
    return std::nullopt;
  }
  Parts parts;
  parts.secure = components.nScheme == INTERNET_SCHEME_HTTPS;
  parts.scheme.assign(components.lpszScheme, components.dwSchemeLength);
  parts.host.assign(components.lpszHostName, components.dwHostNameLength);
  parts.port = components.nPort;
  parts.object.assign(components.lpszUrlPath, components.dwUrlPathLength);
  if (components.lpszExtraInfo != nullptr) parts.object.append(components.lpszExtraInfo, components.dwExtraInfoLength);
  parts.object = parts.object.substr(0, parts.object.find(L'#'));
  if (parts.object.empty()) parts.object = L"/";
  return parts;
}

std::optional<Origin> OriginOf(const std::string& address) {
  const std::optional<Parts> parts = Crack(FromUtf8(address));
  if (!parts) return std::nullopt;
  return NormalizedOrigin(Narrow(parts->scheme), Narrow(parts->host), parts->port);
}

// A header's text; nothing when the answer has none.
std::optional<std::wstring> Header(HINTERNET request, DWORD which) {
  DWORD size = 0;
  ::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                        WINHTTP_NO_HEADER_INDEX);
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!::WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  return text;
}

// Retry-After (RFC 9110): a number of seconds, or an HTTP date.
std::optional<std::int64_t> RetryAfterOf(std::wstring text) {
  const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t'; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  if (text.empty()) return std::nullopt;
  if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
    std::int64_t seconds = 0;
    for (const wchar_t digit : text) {
      seconds = std::min<std::int64_t>(seconds * 10 + (digit - L'0'), std::int64_t{1} << 40);
    }
    return seconds;
  }
  SYSTEMTIME when{};
  FILETIME whenFile{}, nowFile{};
  if (!::WinHttpTimeToSystemTime(text.c_str(), &when) || !::SystemTimeToFileTime(&when, &whenFile)) {
    return std::nullopt;
  }
  ::GetSystemTimeAsFileTime(&nowFile);
  const auto ticks = [](FILETIME time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  };
  return std::max<std::int64_t>(0, (ticks(whenFile) - ticks(nowFile)) / 10'000'000);
}

}  // namespace

struct WinHttpAddressProbe::Session final : HttpExchanger {
  UniqueInternet internet;
  UniqueInternet connection;
  std::wstring connectedHost;
  INTERNET_PORT connectedPort = 0;
  std::wstring headers;        // the referer and the extra header lines, each ended by CR LF
  DWORD timeout = 0;           // milliseconds
  bool byGet = false;          // the server refused HEAD: every later address is asked by GET (AskFollowing sets it)
  DWORD certificateFlags = 0;  // what the last refused certificate's check found

  static void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, void* information, DWORD length) {
    if (status == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && context != 0 && information != nullptr &&
        length >= sizeof(DWORD)) {
      reinterpret_cast<Session*>(context)->certificateFlags = *static_cast<const DWORD*>(information);
    }
  }

  [[noreturn]] void Fail(const std::string& url, const std::string& asked, DWORD code) const {
    if (code == WSAETIMEDOUT) code = ERROR_WINHTTP_TIMEOUT;  // as Wine's WinHTTP reports its timeout
    std::string cause = WinHttpErrorText(code);
    if (code == ERROR_WINHTTP_SECURE_FAILURE) {
      const std::string trouble = CertificateTrouble(certificateFlags);
      if (!trouble.empty()) cause += " (" + trouble + ")";
    }
    throw Error(UnansweredMessage(url, asked, cause));
  }

  HINTERNET ConnectionTo(const Parts& parts, const std::string& url, const std::string& asked) {
    if (!connection || connectedHost != parts.host || connectedPort != parts.port) {
      connection.reset(::WinHttpConnect(internet.get(), parts.host.c_str(), parts.port, 0));
      if (!connection) Fail(url, asked, ::GetLastError());
      connectedHost = parts.host;
      connectedPort = parts.port;
    }
    return connection.get();
  }

  Answer Exchange(const std::string& url, bool byRangeGet, const std::string& asked) override {
    const std::optional<Parts> parts = Crack(FromUtf8(url));
    if (!parts) Fail(url, asked, ::GetLastError());
    const UniqueInternet request(::WinHttpOpenRequest(
        ConnectionTo(*parts, url, asked), byRangeGet ? L"GET" : L"HEAD", parts->object.c_str(), nullptr,
        WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, parts->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) Fail(url, asked, ::GetLastError());
    // Redirects are followed here, within the site, and counted. The wait
    // for the answer's headers has a timeout of its own (90 s unless set).
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(this);
    if (!::WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects) ||
        !::WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) ||
        !::WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &timeout, sizeof timeout)) {
      Fail(url, asked, ::GetLastError());
    }
    const std::wstring lines = headers + (byRangeGet ? L"Range: bytes=0-0\r\n" : L"");
    certificateFlags = 0;
    if (!::WinHttpSendRequest(request.get(), lines.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : lines.c_str(),
                              lines.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !::WinHttpReceiveResponse(request.get(), nullptr)) {
      Fail(url, asked, ::GetLastError());
    }
    Answer answer;
    DWORD status = 0, size = sizeof status;
    if (!::WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                               WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
      Fail(url, asked, ::GetLastError());
    }
    answer.Status = static_cast<int>(status);
    if (const auto type = Header(request.get(), WINHTTP_QUERY_CONTENT_TYPE)) answer.ContentType = Narrow(*type);
    if (const auto wait = Header(request.get(), WINHTTP_QUERY_RETRY_AFTER))
      answer.RetryAfterSeconds = RetryAfterOf(*wait);
    if (const auto location = Header(request.get(), WINHTTP_QUERY_LOCATION)) {
      answer.Location = Absolute(FromUtf8(url), *location);
    }
    FinishReading(request.get(), byRangeGet, answer.Status >= 200 && answer.Status <= 299 ? 1 : kErrorBodyKept);
    return answer;
  }

  // A Location made absolute against the address that sent it (RFC 3986's
  // resolution, by the system's shell library).
  static std::string Absolute(const std::wstring& base, const std::wstring& location) {
    std::wstring combined(base.size() + location.size() + 16, L'\0');
    for (int tries = 0; tries < 2; ++tries) {
      DWORD length = static_cast<DWORD>(combined.size());
      const HRESULT result = ::UrlCombineW(base.c_str(), location.c_str(), combined.data(), &length, 0);
      if (result == S_OK) return Narrow(std::wstring_view(combined.data(), length));
      if (result != E_POINTER) break;
      combined.assign(length + 1, L'\0');  // the length it needs
    }
    return Narrow(location);  // as it was sent: it cannot be the same site's
  }

  // Reads the answer to its end where its body is known to be at most
  // `limit` bytes (a HEAD's has none), dropping what it reads: WinHTTP gives
  // a connection to the next request only once its answer has been read to
  // the end. A longer or unknown body is left unread, and its connection
  // closed with the request.
  static void FinishReading(HINTERNET request, bool hasBody, DWORD limit) {
    if (hasBody) {
      const std::optional<std::wstring> length = Header(request, WINHTTP_QUERY_CONTENT_LENGTH);
      if (!length || length->empty() || length->size() > 9 ||
          !std::all_of(length->begin(), length->end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }) ||
          std::stoul(*length) > limit) {
        return;
      }
    }
    char buffer[4096];
    for (int reads = 0; reads < 64; ++reads) {  // 64 KiB at most, then its end
      DWORD got = 0;
      if (!::WinHttpReadData(request, buffer, sizeof buffer, &got) || got == 0) return;
    }
  }
};

WinHttpAddressProbe::WinHttpAddressProbe(const ProbeSettings& settings) : session_(std::make_unique<Session>()) {
  CheckProbeSettings(settings);
  Session& s = *session_;
  const std::wstring agent =
      FromUtf8(settings.UserAgent.empty() ? DefaultUserAgent(MARBELO_VERSION_TEXT) : settings.UserAgent);
  s.internet.reset(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
  if (!s.internet) {
    // Before Windows 8.1: the proxy of the user's Internet options, else WinHTTP's own.
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (::WinHttpGetIEProxyConfigForCurrentUser(&user)) {
      const GlobalText proxy(user.lpszProxy), bypass(user.lpszProxyBypass), script(user.lpszAutoConfigUrl);
      if (proxy) {
        s.internet.reset(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.get(),
                                       bypass ? bypass.get() : WINHTTP_NO_PROXY_BYPASS, 0));
      }
    }
  }
  if (!s.internet) {
    s.internet.reset(::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (!s.internet) throw Error("cannot open a WinHTTP session: " + WinHttpErrorText(::GetLastError()));
  const int timeout = static_cast<int>(std::min<std::chrono::milliseconds::rep>(settings.Timeout.count(), INT32_MAX));
  if (!::WinHttpSetTimeouts(s.internet.get(), timeout, timeout, timeout, timeout)) {
    throw Error("cannot set WinHTTP's timeouts: " + WinHttpErrorText(::GetLastError()));
  }
  if (::WinHttpSetStatusCallback(s.internet.get(), &Session::OnStatus, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK) {
    throw Error("cannot watch WinHTTP's certificate checks: " + WinHttpErrorText(::GetLastError()));
  }
  s.timeout = static_cast<DWORD>(timeout);
  // The referer as a header line: Wine's WinHttpOpenRequest drops the one it is given.
  if (!settings.Referer.empty()) s.headers += L"Referer: " + FromUtf8(settings.Referer) + L"\r\n";
  for (const std::string& line : settings.Headers) s.headers += FromUtf8(line) + L"\r\n";
}

WinHttpAddressProbe::~WinHttpAddressProbe() = default;

ProbeAnswer WinHttpAddressProbe::Ask(const std::string& address, int requestsAllowed) {
  return AskFollowing(*session_, address, requestsAllowed, session_->byGet, OriginOf);
}

}  // namespace marbelo::win
