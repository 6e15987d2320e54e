/*
 * Tests the search for the last number of a numbered series of web addresses, run against a
 * scripted server instead of a real one. StandInProbe cuts the number back out of each address
 * asked, answers by a rule and records the address; RecordingWaiter records the asked-for pauses
 * instead of sleeping, so every run is instant and its waits can be compared. Parameterized cases
 * check the found end against a known length or against a walk through gaps, keep the request
 * count under a logarithmic bound, and match each refusal's exact message while asks stay within
 * the limit. Smaller tests cover address padding, header checks, media types, origins and redirect
 * statuses.
 */
#include "core/series_end/series_end.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/errors.h"

namespace marbelo {
namespace {

using Number = std::optional<std::int64_t>;  // nothing: the impossible address
// The top of int64, the last number a series can reach; the length cases end series right at it.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

// Folder, pad width 4 and a four-byte extension; StandInProbe::Ask relies on that extension length
// to cut the number out.
const SeriesAddresses kSeries{"https://example.com/s/", 4, ".jpg"};

// A bare status defaults to an HTML type, so it never reads as a picture; the test at the end of
// the probing tests expects a 200 with an HTML type to count as missing.
ProbeAnswer Answer(int status, std::string type = "text/html") {
  ProbeAnswer answer;
  answer.Status = status;
  answer.ContentType = std::move(type);
  return answer;
}
ProbeAnswer Found(std::string type = "image/jpeg") { return Answer(200, std::move(type)); }
ProbeAnswer Busy(int status, std::int64_t seconds) {
  ProbeAnswer answer = Answer(status);
  answer.RetryAfterSeconds = seconds;
  return answer;
}

// A server answering by rule, read back from the address asked.
class StandInProbe final : public AddressProbe {
 public:
  explicit StandInProbe(std::function<ProbeAnswer(Number)> rule) : rule_(std::move(rule)) {}

  // Each ask is recorded before the rule answers, so `asked` matches the requests even when the
  // rule throws.
  ProbeAnswer Ask(const std::string& address, int requestsAllowed) override {
    EXPECT_GE(requestsAllowed, 1) << address;
    asked.push_back(address);
    // Drops the folder prefix and the four bytes of ".jpg", so ".../0007.jpg" leaves "0007", which
    // std::stoll reads as 7.
    const std::string middle = address.substr(kSeries.Folder.size(), address.size() - kSeries.Folder.size() - 4);
    // The impossible address starts with 'x' after the folder and reaches the rule as no number.
    return rule_(middle[0] == 'x' ? Number{} : Number{std::stoll(middle)});
  }

  std::vector<std::string> asked;

 private:
  std::function<ProbeAnswer(Number)> rule_;
};

class RecordingWaiter final : public Waiter {
 public:
  // Records the seconds instead of waiting, in the order asked.
  void Wait(std::chrono::seconds duration) override { waits.push_back(duration.count()); }
  std::vector<std::int64_t> waits;
};

// The numbers from `first` to `last` exist, and `missing` says which of them do not.
std::function<ProbeAnswer(Number)> Series(std::int64_t first, std::int64_t last,
                                          std::function<bool(std::int64_t)> missing = {}) {
  // Outside first..last, the impossible address, or a number `missing` names: 404; anything else
  // is a picture.
  return [=](Number n) {
    if (!n || *n < first || *n > last || (missing && missing(*n))) return Answer(404);
    return Found();
  };
}

// The waiter here is thrown away; tests that check waits make and pass their own.
SeriesEnd Find(StandInProbe& probe, std::int64_t first, SeriesSearchLimits limits = {}) {
  RecordingWaiter waiter;
  return FindSeriesEnd(kSeries, first, limits, probe, waiter);
}

// ceil(log2 length), counted apart from the search.
int CeilLog2(std::int64_t length) {
  // Smallest bits with 2^bits >= length: 1 gives 0, 1000 gives 10, 1025 gives 11.
  int bits = 0;
  while ((std::int64_t{1} << bits) < length) ++bits;
  return bits;
}

TEST(SeriesAddresses, PadTheNumberAndNameTheImpossibleOne) {
  EXPECT_EQ(kSeries.Of(7), "https://example.com/s/0007.jpg");
  EXPECT_EQ(kSeries.Of(12345), "https://example.com/s/12345.jpg");
  // The largest number is written in full; padding only ever adds zeros.
  EXPECT_EQ(kSeries.Of(kLargest), "https://example.com/s/9223372036854775807.jpg");
  // Pad width 1 and an empty extension: zero stands alone after the query text.
  EXPECT_EQ((SeriesAddresses{"p?page=", 1, ""}.Of(0)), "p?page=0");
  EXPECT_EQ(kSeries.Impossible(), "https://example.com/s/x99999999999999999999.jpg");
}

struct LengthCase {
  std::int64_t first, length;
  int gap;
  // 64 is also the limit the refusal messages name when none is given.
  int maxRequests = 64;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << "first " << c.first << ", length " << c.length << ", gap " << c.gap << ", at most " << c.maxRequests;
}

class SeriesLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SeriesLengthTest, FindsTheLastWithinTheBound) {
  const auto [first, length, gap, maxRequests] = GetParam();
  // Bracketed so that kLargest with length 1 never computes kLargest + 1.
  const std::int64_t last = first + (length - 1);
  StandInProbe probe(Series(first, last));
  const SeriesEnd end = Find(probe, first, {.Gap = gap, .MaxRequests = maxRequests});
  EXPECT_EQ(end.Last, last);
  // For length 1000 and gap 3 the bound is 2 * 10 + 3 + 3 = 26 requests.
  const int bound = 2 * CeilLog2(length) + gap + 3;
  EXPECT_LE(end.Requests, bound);
  // Every answer here takes one request, so the reported count must equal the addresses asked.
  EXPECT_EQ(end.Requests, static_cast<int>(probe.asked.size()));
  std::cout << "[ counts   ] first " << first << ", length " << length << ", gap " << gap << ": " << end.Requests
            << " requests (bound " << bound << ")\n";
  RecordProperty("requests", end.Requests);
}

// 2^29 gives a bound of 2 * 29 + 6 = 64, just inside the default; 2^31 - 1 gives 2 * 31 + 6 = 68,
// hence its limit of 68.
INSTANTIATE_TEST_SUITE_P(
    Lengths, SeriesLengthTest,
    ::testing::Values(LengthCase{1, 1, 3}, LengthCase{1, 2, 3}, LengthCase{1, 3, 3}, LengthCase{17, 17, 3},
                      LengthCase{1, 16, 3}, LengthCase{1, 1000, 3}, LengthCase{0, 1024, 3}, LengthCase{1, 1025, 3},
                      // 2^29 numbers within the 64 requests; 2^31 - 1 need more (refused with 64, below).
                      LengthCase{1, std::int64_t{1} << 29, 3}, LengthCase{1, 2147483647, 3, 68}, LengthCase{1, 1, 0},
                      LengthCase{1, 1000, 0}, LengthCase{1, 1000, 10},
                      // Up to the last number counted, and a series that ends just before it.
                      LengthCase{kLargest, 1, 3}, LengthCase{kLargest - 16, 17, 3},
                      LengthCase{kLargest - 1000, 1000, 3}));

// The end by walking every number from the first: the last before more
// than `gap` missing numbers in a row.
std::int64_t WalkedEnd(std::int64_t first, const std::function<bool(std::int64_t)>& exists, int gap) {
  // Moves on while the distance from the last found number is at most gap + 1: with gap 3, last 30
  // and 31 to 34 missing, n runs to 34 and stops at 35, giving 30.
  std::int64_t last = first;
  for (std::int64_t n = first + 1; n - last <= gap + 1; ++n) {
    if (exists(n)) last = n;
  }
  return last;
}

struct GapCase {
  // Each pair is a low and high number, both missing.
  std::vector<std::pair<std::int64_t, std::int64_t>> missing;  // spans, inclusive
  int gap;
};

void PrintTo(const GapCase& c, std::ostream* os) {
  *os << "missing";
  for (const auto& [low, high] : c.missing) *os << ' ' << low << '-' << high;
  *os << ", gap " << c.gap;
}

class SeriesGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(SeriesGapTest, CrossesGapsUpToTheGapAndEndsAtALongerOne) {
  const GapCase& c = GetParam();
  const auto isMissing = [&](std::int64_t n) {
    for (const auto& [low, high] : c.missing) {
      if (n >= low && n <= high) return true;
    }
    return false;
  };
  constexpr std::int64_t kSeriesLast = 50;
  StandInProbe probe(Series(1, kSeriesLast, isMissing));
  const SeriesEnd end = Find(probe, 1, {.Gap = c.gap});
  // Numbers past 50 are absent to the walk as to the probe, so the walk ends after gap + 1 of
  // them.
  EXPECT_EQ(end.Last, WalkedEnd(
                          1, [&](std::int64_t n) { return n <= kSeriesLast && !isMissing(n); }, c.gap));
  std::cout << "[ counts   ] ";
  PrintTo(c, &std::cout);
  std::cout << ": last " << end.Last << ", " << end.Requests << " requests\n";
}

// The spans are where the galloping (2, 3, 5, 9, 17, 33, ...) lands, so
// that the boundary it halves to is the gap's.
INSTANTIATE_TEST_SUITE_P(Gaps, SeriesGapTest,
                         ::testing::Values(GapCase{{{33, 33}}, 3},            // a gap of 1 crossed: 50
                                           GapCase{{{31, 33}}, 3},            // a gap of 3 crossed: 50
                                           GapCase{{{31, 34}}, 3},            // a gap of 4 is the end: 30
                                           GapCase{{{31, 34}}, 4},            // ... unless the gap is 4: 50
                                           GapCase{{{33, 33}}, 0},            // no gap crossed: 32
                                           GapCase{{{33, 33}, {41, 43}}, 3},  // two gaps crossed: 50
                                           GapCase{{{33, 33}, {41, 44}}, 3}   // the second one too long: 40
                                           ));

// Every address answers 200; only the picture type marks 1 to 17 as present.
TEST(SeriesEnd, AMissingPageOfAnotherKindCountsAsMissing) {
  // 200 with a page for every address that is no picture of the series.
  StandInProbe probe([](Number n) { return n && *n >= 1 && *n <= 17 ? Found() : Found("text/html; charset=utf-8"); });
  EXPECT_EQ(Find(probe, 1).Last, 17);
}

TEST(SeriesEnd, TellsEachAddressBeforeItIsAsked) {
  StandInProbe probe(Series(5, 9));
  RecordingWaiter waiter;
  std::vector<std::string> told;
  std::vector<Number> numbers;
  FindSeriesEnd(kSeries, 5, {}, probe, waiter, [&](const AskedAddress& asked) {
    // RequestsSoFar counts the addresses told before this one.
    EXPECT_EQ(asked.RequestsSoFar, static_cast<int>(told.size()));
    EXPECT_EQ(probe.asked.size(), told.size());  // told before, not after
    told.push_back(asked.Address);
    numbers.push_back(asked.Number);
  });
  EXPECT_EQ(told, probe.asked);
  // The expected order is the first number, then the impossible address, then the next number.
  ASSERT_GE(numbers.size(), 3u);
  EXPECT_EQ(numbers[0], Number{5});
  EXPECT_EQ(numbers[1], Number{});
  EXPECT_EQ(numbers[2], Number{6});
}

TEST(SeriesEnd, WaitsOutRetryAfterAndAsksAgain) {
  // At 3 the first ask gives 429 and the second 503, each asking 10 s; the third falls through to
  // the series, so two waits are expected.
  int busy = 2;
  StandInProbe probe([&](Number n) {
    if (n == Number{3} && busy-- > 0) return Busy(busy ? 429 : 503, 10);
    return Series(1, 17)(n);
  });
  RecordingWaiter waiter;
  const SeriesEnd end = FindSeriesEnd(kSeries, 1, {}, probe, waiter);
  EXPECT_EQ(end.Last, 17);
  EXPECT_EQ(waiter.waits, (std::vector<std::int64_t>{10, 10}));
  EXPECT_EQ(end.Requests, static_cast<int>(probe.asked.size()));
  // With one request per answer, addresses asked and requests agree; the next test pulls them
  // apart.
  EXPECT_EQ(end.Asked, end.Requests);
}

// Answers that take more than one request each (redirects followed, a
// refused HEAD asked again by GET) count each request.
TEST(SeriesEnd, CountsEveryRequestOfAnAnswer) {
  // Every answer claims three requests, so Requests must be three times Asked.
  StandInProbe probe([](Number n) {
    ProbeAnswer answer = Series(1, 17)(n);
    answer.Requests = 3;
    return answer;
  });
  const SeriesEnd end = Find(probe, 1);
  EXPECT_EQ(end.Last, 17);
  EXPECT_EQ(end.Requests, 3 * end.Asked);
}

struct RefusalCase {
  const char* name;
  std::function<ProbeAnswer(Number)> rule;
  std::string message;
  // Empty by default: no wait is expected.
  std::vector<std::int64_t> waits{};
  SeriesSearchLimits limits{};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SeriesRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SeriesRefusalTest, SaysWhyAndMakesNoRequestPastTheLimit) {
  const RefusalCase& c = GetParam();
  StandInProbe probe(c.rule);
  RecordingWaiter waiter;
  try {
    FindSeriesEnd(kSeries, 1, c.limits, probe, waiter);
    ADD_FAILURE() << "no refusal";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_EQ(waiter.waits, c.waits);
  // Whatever the refusal, the probe is never asked more often than the limit allows.
  EXPECT_LE(static_cast<int>(probe.asked.size()), c.limits.MaxRequests);
}

// A series of 1 to 100 with one answer of `answer` at 9 (the galloping's fifth).
std::function<ProbeAnswer(Number)> At9(ProbeAnswer answer) {
  // Number 9 gets the given answer; the rest is a series of 1 to 100.
  return [=](Number n) { return n == Number{9} ? answer : Series(1, 100)(n); };
}

// A 302 left unfollowed, with the reason and, where given, where it pointed.
ProbeAnswer Unfinished(Unfollowed why, std::string location = {}) {
  ProbeAnswer answer = Answer(302);
  answer.Stop = why;
  answer.Location = std::move(location);
  return answer;
}

const std::string kAt9 = "https://example.com/s/0009.jpg";

// Waits add up against a total: with a 5 s limit, 2 + 2 are waited and the third 2 would make 6,
// so it is refused with waits {2, 2}; with the default 30 s, 20 is waited and a further 11 would
// make 31.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SeriesRefusalTest,
    ::testing::Values(
        RefusalCase{.name = "FirstMissing",
                    .rule = Series(2, 9),
                    .message = "the first address is missing (404): https://example.com/s/0001.jpg"},
        RefusalCase{.name = "FirstGone",
                    .rule = [](Number) { return Answer(410); },
                    .message = "the first address is missing (410): https://example.com/s/0001.jpg"},
        RefusalCase{.name = "FirstForbidden",
                    .rule = [](Number) { return Answer(403); },
                    .message = "the server answers 403 to https://example.com/s/0001.jpg"},
        RefusalCase{.name = "AnswersEverything",
                    .rule = [](Number) { return Found(); },
                    .message = "the server answers every address: give LAST (it answers 200 to "
                               "https://example.com/s/x99999999999999999999.jpg, which no series holds)"},
        RefusalCase{.name = "AnswersEverythingAlike",
                    .rule = [](Number n) { return n ? Found("image/jpeg") : Answer(204, " Image/JPEG ; q=1"); },
                    .message = "the server answers every address: give LAST (it answers 204 to "
                               "https://example.com/s/x99999999999999999999.jpg, which no series holds)"},
        RefusalCase{.name = "ServerError", .rule = At9(Answer(500)), .message = "the server answers 500 to " + kAt9},
        RefusalCase{.name = "Unauthorized", .rule = At9(Answer(401)), .message = "the server answers 401 to " + kAt9},
        RefusalCase{
            .name = "NotModifiedIsNoAnswer", .rule = At9(Answer(304)), .message = "the server answers 304 to " + kAt9},
        RefusalCase{
            .name = "BusyWithoutRetryAfter", .rule = At9(Answer(429)), .message = "the server answers 429 to " + kAt9},
        RefusalCase{.name = "UnavailableWithoutRetryAfter",
                    .rule = At9(Answer(503)),
                    .message = "the server answers 503 to " + kAt9},
        RefusalCase{.name = "RedirectElsewhere",
                    .rule = At9(Unfinished(Unfollowed::OtherSite, "https://cdn.example.net/9.jpg")),
                    .message = "the server answers 302 to " + kAt9 +
                               ", sending it to another site (https://cdn.example.net/9.jpg), which is not followed"},
        RefusalCase{.name = "TooManyRedirects",
                    .rule = At9(Unfinished(Unfollowed::TooManyRedirects)),
                    .message = "the server answers 302 to " + kAt9 + " after 5 redirects, the most followed"},
        RefusalCase{.name = "ProbeAtTheLimit",
                    .rule = At9(Unfinished(Unfollowed::RequestLimit)),
                    .message = "the search would pass 64 requests: give LAST (the last number found so far is 5)"},
        RefusalCase{.name = "WaitTooLong",
                    .rule = At9(Busy(503, 31)),
                    .message = "the server answers 503 to " + kAt9 +
                               " and asks to wait 31 s: past the 30 s the search waits in all"},
        RefusalCase{.name = "WaitsAddUp",
                    .rule =
                        [calls = std::make_shared<int>(0)](Number n) {
                          // The counter sits behind a shared pointer because the lambda is not
                          // mutable and is copied into the case and the probe; the pointer lets it
                          // count and keeps one count for every copy.
                          return n == Number{9} ? Busy(429, ++*calls == 1 ? 20 : 11) : Series(1, 100)(n);
                        },
                    .message = "the server answers 429 to " + kAt9 +
                               " and asks to wait 11 s: past the 30 s the search waits in all",
                    .waits = {20}},
        RefusalCase{.name = "WaitsWithinALimitOfTheirOwn",
                    .rule = At9(Busy(429, 2)),
                    .message = "the server answers 429 to " + kAt9 +
                               " and asks to wait 2 s: past the 5 s the search waits in all",
                    .waits = {2, 2},
                    .limits = {.MaxWait = std::chrono::seconds(5)}},
        RefusalCase{.name = "RetryAfterForeverMeetsTheLimit",
                    .rule = At9(Busy(429, 0)),
                    .message = "the search would pass 64 requests: give LAST (the last number found so far is 5)",
                    .waits = std::vector<std::int64_t>(59, 0)},
        // 2^40 numbers: 41 gallops, then the halvings run out of requests.
        RefusalCase{.name = "PastTheLimit",
                    .rule = Series(1, std::int64_t{1} << 40),
                    .message = "the search would pass 64 requests: give LAST (the last number found so far is "
                               "1099511365633)"},
        RefusalCase{.name = "PastTheLimitBy32Bits",
                    .rule = Series(1, 2147483647),
                    .message = "the search would pass 64 requests: give LAST (the last number found so far is "
                               "2147483647)"},
        RefusalCase{.name = "PastALimitOfItsOwn",
                    .rule = Series(1, 1000),
                    .message = "the search would pass 10 requests: give LAST (the last number found so far is 129)",
                    .limits = {.MaxRequests = 10}}),
    [](const auto& row) { return std::string(row.param.name); });

// The probe's own Error is expected to come out with its message unchanged.
TEST(SeriesEnd, PassesOnTheProbesFailure) {
  StandInProbe probe([](Number n) -> ProbeAnswer {
    if (n == Number{3}) throw Error("cannot ask https://example.com/s/0003.jpg: Connection refused");
    return Series(1, 9)(n);
  });
  try {
    Find(probe, 1);
    ADD_FAILURE() << "no failure";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), "cannot ask https://example.com/s/0003.jpg: Connection refused");
  }
}

// A negative first number, a negative gap and a zero request limit are all refused before any
// request.
TEST(SeriesEnd, RefusesWhatItCannotSearch) {
  StandInProbe probe(Series(0, 9));
  EXPECT_THROW(Find(probe, -1), Error);
  EXPECT_THROW(Find(probe, 1, {.Gap = -1}), Error);
  EXPECT_THROW(Find(probe, 1, {.MaxRequests = 0}), Error);
  EXPECT_TRUE(probe.asked.empty());
}

TEST(ProbeSettings, RefuseTextsThatWouldBreakARequest) {
  using namespace std::string_literals;
  // Starts from the default settings and applies one change, so each refused case differs in one
  // field only.
  const auto with = [](auto change) {
    ProbeSettings settings;
    change(settings);
    return settings;
  };
  // An empty header value and semicolons inside a value are accepted.
  EXPECT_NO_THROW(CheckProbeSettings(with([](ProbeSettings& s) {
    s.Headers = {"Accept: image/*", "X-A:", "Cookie: a=b; c=d"};
    s.Referer = "https://example.com/";
    s.UserAgent = "Mozilla/5.0 (X11)";
  })));
  // The "s" suffix keeps the NUL inside the header text; a plain literal would end the string
  // before it.
  const std::vector<ProbeSettings> refused = {
      with([](ProbeSettings& s) { s.Timeout = std::chrono::milliseconds(0); }),
      with([](ProbeSettings& s) { s.UserAgent = "a\r\nX-Injected: 1"; }),
      with([](ProbeSettings& s) { s.Referer = "https://example.com/\n"; }),
      with([](ProbeSettings& s) { s.Headers = {"X-A: 1\r\nX-B: 2"}; }),
      with([](ProbeSettings& s) { s.Headers = {"X-A: \0"s}; }),
      with([](ProbeSettings& s) { s.Headers = {"no colon"}; }),
      with([](ProbeSettings& s) { s.Headers = {": value"}; }),
      with([](ProbeSettings& s) { s.Headers = {"Bad Name: value"}; }),
      with([](ProbeSettings& s) { s.Headers = {"Bad(Name): value"}; }),
  };
  // The index names the refused case that was let through.
  for (std::size_t i = 0; i < refused.size(); ++i) EXPECT_THROW(CheckProbeSettings(refused[i]), Error) << i;
}

TEST(ProbeAnswers, MediaTypeAndOrigin) {
  EXPECT_EQ(MediaTypeOf("image/jpeg"), "image/jpeg");
  // Trimmed, lowercased, and cut before the parameters; an empty type stays empty.
  EXPECT_EQ(MediaTypeOf(" Text/HTML ; charset=UTF-8"), "text/html");
  EXPECT_EQ(MediaTypeOf(""), "");
  // Scheme and host compare regardless of case, but a different port or scheme makes another
  // origin.
  EXPECT_EQ(NormalizedOrigin("HTTPS", "Example.COM", 443), NormalizedOrigin("https", "example.com", 443));
  EXPECT_NE(NormalizedOrigin("https", "example.com", 443), NormalizedOrigin("https", "example.com", 8443));
  EXPECT_NE(NormalizedOrigin("http", "example.com", 80), NormalizedOrigin("https", "example.com", 80));
  // Only 301, 302, 303, 307 and 308 count as redirects; 300, 304, 305 and 306 do not.
  for (const int status : {301, 302, 303, 307, 308}) EXPECT_TRUE(IsRedirect(status)) << status;
  for (const int status : {200, 300, 304, 305, 306, 404}) EXPECT_FALSE(IsRedirect(status)) << status;
  EXPECT_EQ(DefaultUserAgent("1.2.3.4"), "marbelo-page/1.2.3.4");
}

}  // namespace
}  // namespace marbelo
