/*
 * Runs one set of gtest cases against any platform's AddressProbe by way of the typed suite's
 * Probe parameter, and the shared SeriesServer checks what reached it. Each test gets a fresh tag
 * from its own name; At puts the tag at the front of every path it asks for, and Counts reads back
 * what the server saw under that tag. A test can add a part to the tag, so that each sub-case
 * keeps its own counts. Failure and ExpectCause check thrown errors against the platform's
 * FailureWords. TrustedTestAuthority must be made before the probe it is meant to cover.
 */
#pragma once
// What every platform's address probe does against the series server, as
// one typed test suite: a suite includes this once, defines the two
// platform parts below and instantiates the suite with its probe type
// (constructed from a ProbeSettings).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "core/series_end/address_probe.h"
#include "core/errors.h"
#include "core/series_end/series_end.h"
#include "resources/version.h"
#include "tests/support/poll.h"
#include "tests/support/series_server.h"

namespace marbelo::test {

// The platform's words for each failure's cause, as its system gives them.
struct ProbeFailureWords {
  // Each field is a piece of text that ExpectCause looks for inside an error message; the timeout,
  // certificate and no-answer tests pick one.
  std::string unresolved, refused, timeout, untrusted, wrongName, notHttp;
};
// Each platform defines this, and the tests only read it through the reference.
const ProbeFailureWords& FailureWords();

// Makes the platform's client trust the test authority while it lives:
// for clients made after it and, on Windows, only for certificate checks
// after it if it comes before the program's first (the system's chain
// engine keeps the root store it read first, as seen under Wine).
class TrustedTestAuthority {
 public:
  explicit TrustedTestAuthority(const std::filesystem::path& authority);
  ~TrustedTestAuthority();
  TrustedTestAuthority(const TrustedTestAuthority&) = delete;
  TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;

 private:
  // A type-erased holder, so this header names no platform type; the platform's code sets what it
  // holds and how it is undone.
  std::shared_ptr<void> state_;
};

template <typename Probe>
class AddressProbeContract : public ::testing::Test {
 protected:
  // Hands out the probe as the AddressProbe base, so every test uses only that interface; most
  // tests call it with the Quick settings.
  std::unique_ptr<AddressProbe> Make(ProbeSettings settings = Quick()) { return std::make_unique<Probe>(settings); }
  static ProbeSettings Quick() {
    ProbeSettings settings;
    // Bounds every ask at 10 seconds, so a hanging probe fails its test instead of stalling the
    // run; the timeout test lowers this to 1.
    settings.Timeout = std::chrono::seconds(10);
    return settings;
  }
  // "/TAG/rules/name" of this test's own tag.
  std::string At(const std::string& rulesAndName, const std::string& part = "") const {
    // Example: with tag "T", At("s-17/0017.jpg") gives "/T/s-17/0017.jpg", and At("x/", "-row3")
    // gives "/T-row3/x/"; the server reads the rules out of the path after the tag.
    return "/" + Tag(part) + "/" + rulesAndName;
  }
  std::string Tag(const std::string& part = "") const { return tag_ + part; }
  // Counts are kept per tag, so a part gives a sub-case, such as a refusal kind or a table row,
  // counts of its own.
  SeriesServer::Counts Counts(const std::string& part = "") const { return server.CountsOf(Tag(part)); }

  // The error the ask throws; fails the test when it throws none.
  static std::string Failure(AddressProbe& probe, const std::string& address) {
    try {
      // The second argument is the most requests the ask may make (the limit tests pass 1 and 3);
      // 64 is never reached here.
      const ProbeAnswer answer = probe.Ask(address, 64);
      // ADD_FAILURE does not stop the test, so control falls through to the empty return, and the
      // prefix check in ExpectCause then fails as well.
      ADD_FAILURE() << address << " answered " << answer.Status;
    } catch (const Error& e) {
      return e.Message();
    }
    return {};
  }
  // A failure's message names the address first and then the cause, in the system's words.
  static void ExpectCause(const std::string& message, const std::string& address, const std::string& words) {
    // rfind with position 0 can only match at the start, so this checks that the message starts
    // with the prefix.
    EXPECT_EQ(message.rfind("cannot ask " + address + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(words), std::string::npos) << message << "\n(expected the words '" << words << "')";
  }

  // One server for every test in the process; the per-test tag keeps their counts apart.
  SeriesServer& server = SeriesServer::Shared();

 private:
  // Set while the fixture is being built, which happens inside the running test, so
  // current_test_info is the test's own.
  std::string tag_ = SeriesServer::FreshTag(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TYPED_TEST_SUITE_P(AddressProbeContract);

// Five asks over a single counted connection means the probe keeps its connection alive, and five
// HEADs means it asks by HEAD while the server allows it.
TYPED_TEST_P(AddressProbeContract, TellsAnExistingAddressFromAMissingOneOnOneConnection) {
  const auto probe = this->Make();
  const std::string existing = this->server.Http(this->At("s-17/0017.jpg"));
  const ProbeAnswer found = probe->Ask(existing, 64);
  EXPECT_EQ(found.Status, 200);
  EXPECT_EQ(MediaTypeOf(found.ContentType), "image/jpeg");
  EXPECT_EQ(found.Requests, 1);
  EXPECT_EQ(found.FinalAddress, existing);
  EXPECT_EQ(found.Stop, Unfollowed::No);
  EXPECT_EQ(found.RetryAfterSeconds, std::nullopt);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("s-17/0018.jpg")), 64).Status, 404);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("status-410/0001.jpg")), 64).Status, 410);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("status-403/0001.jpg")), 64).Status, 403);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("status-500/0001.jpg")), 64).Status, 500);
  auto counts = this->Counts();
  EXPECT_EQ(counts["requests"], "5");
  EXPECT_EQ(counts["heads"], "5");
  EXPECT_EQ(counts["connections"], "1");
  // With no settings given, the probe sends a default user agent that carries the program's
  // version and sends no Referer.
  EXPECT_EQ(counts["user-agent"], "marbelo-page/" MARBELO_VERSION_TEXT);
  EXPECT_EQ(counts["referer"], "");
}

TYPED_TEST_P(AddressProbeContract, SendsTheUserAgentRefererAndHeadersGiven) {
  ProbeSettings settings = this->Quick();
  settings.UserAgent = "Tester/2 (a test)";
  settings.Referer = "https://example.com/gallery/";
  settings.Headers = {"X-Marbelo-Test: yes, really"};
  const auto probe = this->Make(settings);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("s-3/01.jpg")), 64).Status, 200);
  auto counts = this->Counts();
  EXPECT_EQ(counts["user-agent"], "Tester/2 (a test)");
  EXPECT_EQ(counts["referer"], "https://example.com/gallery/");
  EXPECT_EQ(counts["x-marbelo-test"], "yes, really");
  // A header value holding CR LF would add a second header, so building the probe must throw
  // instead.
  settings.Headers = {"X-Marbelo-Test: one\r\nX-Injected: two"};
  EXPECT_THROW(this->Make(settings), Error);
}

// Once a server refuses HEAD, the first ask makes two requests (HEAD, then a one-byte ranged GET
// answered 206) and later asks go straight to GET. Per refusal: heads 2 is the first probe's HEAD
// plus the limited probe's, and gets 3 are the 01, 03 and 04 asks.
TYPED_TEST_P(AddressProbeContract, AsksByARangeWhereHeadIsRefusedAndByGetFromThenOn) {
  for (const std::string refusal : {"nohead", "nohead501"}) {
    SCOPED_TRACE(refusal);
    const auto probe = this->Make();
    const ProbeAnswer first = probe->Ask(this->server.Http(this->At(refusal + "/s-3/01.jpg", refusal)), 64);
    EXPECT_EQ(first.Status, 206);
    EXPECT_EQ(MediaTypeOf(first.ContentType), "image/jpeg");
    EXPECT_EQ(first.Requests, 2);
    EXPECT_EQ(probe->Ask(this->server.Http(this->At(refusal + "/s-3/03.jpg", refusal)), 64).Requests, 1);
    const ProbeAnswer missing = probe->Ask(this->server.Http(this->At(refusal + "/s-3/04.jpg", refusal)), 64);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_EQ(missing.Requests, 1);
    EXPECT_EQ(this->Counts(refusal)["range"], "bytes=0-0");
    // A refused HEAD needs its GET within the requests allowed.
    const auto another = this->Make();
    // With a limit of 1 the HEAD uses up the only request, so the needed GET is never sent.
    const ProbeAnswer limited = another->Ask(this->server.Http(this->At(refusal + "/s-3/02.jpg", refusal)), 1);
    EXPECT_EQ(limited.Stop, Unfollowed::RequestLimit);
    EXPECT_EQ(limited.Requests, 1);
    auto counts = this->Counts(refusal);
    EXPECT_EQ(counts["heads"], "2");
    EXPECT_EQ(counts["gets"], "3");
    EXPECT_EQ(counts["ranges"], "3");
    // At most one a client (WinHTTP may share one between them): the error page read kept it.
    EXPECT_LE(std::stoi(counts["connections"]), 2);
  }
}

// The norange server ignores the Range header and streams the whole body. A 200 after two requests
// shows that HEAD was refused and a GET followed, and the body_sent bound shows that the client
// stopped reading early.
TYPED_TEST_P(AddressProbeContract, ReadsNoMoreThanTheRangeOfABodySentWhole) {
  const auto probe = this->Make();
  const ProbeAnswer answer = probe->Ask(this->server.Http(this->At("nohead/norange/01.jpg")), 64);
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(answer.Requests, 2);
  // The server writes until the client goes away; its buffers hold a few MiB.
  ASSERT_TRUE(PollUntil([&] { return this->Counts().count("body_sent") == 1; }, std::chrono::seconds(20)));
  EXPECT_LT(std::stoll(this->Counts()["body_sent"]), 32ll << 20);
  // The next address on a new connection, still by GET.
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("s-3/02.jpg")), 64).Status, 206);
}

// redirect-N sends N redirects before the target. Five followed take 6 requests, redirect-2 takes
// 3, redirect-6 stops at the sixth 302, and a limit of 3 stops at the third: 6+3+6+3 = 18 in
// total, all on one connection.
TYPED_TEST_P(AddressProbeContract, FollowsRedirectsWithinTheSiteUpToFive) {
  const auto probe = this->Make();
  const ProbeAnswer five = probe->Ask(this->server.Http(this->At("redirect-5/s-3/01.jpg")), 64);
  EXPECT_EQ(five.Status, 200);
  EXPECT_EQ(five.Requests, 6);
  EXPECT_EQ(five.Stop, Unfollowed::No);
  // FinalAddress is the last address in the chain, not the one that was asked.
  EXPECT_EQ(five.FinalAddress, this->server.Http(this->At("redirect-0/s-3/01.jpg")));
  const ProbeAnswer toMissing = probe->Ask(this->server.Http(this->At("redirect-2/s-3/09.jpg")), 64);
  EXPECT_EQ(toMissing.Status, 404);
  EXPECT_EQ(toMissing.Requests, 3);
  const ProbeAnswer six = probe->Ask(this->server.Http(this->At("redirect-6/s-3/01.jpg")), 64);
  EXPECT_EQ(six.Status, 302);
  EXPECT_EQ(six.Stop, Unfollowed::TooManyRedirects);
  EXPECT_EQ(six.Requests, 6);
  const ProbeAnswer limited = probe->Ask(this->server.Http(this->At("redirect-5/s-3/01.jpg")), 3);
  EXPECT_EQ(limited.Status, 302);
  EXPECT_EQ(limited.Stop, Unfollowed::RequestLimit);
  EXPECT_EQ(limited.Requests, 3);
  auto counts = this->Counts();
  EXPECT_EQ(counts["requests"], "18");
  EXPECT_EQ(counts["connections"], "1");
}

TYPED_TEST_P(AddressProbeContract, FollowsNoRedirectToAnotherSite) {
  const auto probe = this->Make();
  const ProbeAnswer answer = probe->Ask(this->server.Http(this->At("elsewhere/s-3/01.jpg")), 64);
  EXPECT_EQ(answer.Status, 302);
  EXPECT_EQ(answer.Stop, Unfollowed::OtherSite);
  // The unfollowed Location comes back as the server sent it, naming localhost, and no request is
  // made to it.
  EXPECT_EQ(answer.Location,
            "http://localhost:" + std::to_string(this->server.HttpPort()) + "/" + this->Tag() + "/s-3/01.jpg");
  EXPECT_EQ(answer.Requests, 1);
  EXPECT_EQ(this->Counts()["requests"], "1");
}

// Retry-After in seconds is passed through as given: 7, or 0 for the 503. An HTTP-date 120 seconds
// ahead becomes seconds from now, and 100 to 120 leaves room for elapsed time and rounding.
// Without the header the value is nullopt.
TYPED_TEST_P(AddressProbeContract, GivesRetryAfterInSeconds) {
  const auto probe = this->Make();
  const ProbeAnswer busy = probe->Ask(this->server.Http(this->At("retry-7/01.jpg")), 64);
  EXPECT_EQ(busy.Status, 429);
  EXPECT_EQ(busy.RetryAfterSeconds, std::optional<std::int64_t>(7));
  const ProbeAnswer unavailable = probe->Ask(this->server.Http(this->At("busy-0/01.jpg")), 64);
  EXPECT_EQ(unavailable.Status, 503);
  EXPECT_EQ(unavailable.RetryAfterSeconds, std::optional<std::int64_t>(0));
  const ProbeAnswer dated = probe->Ask(this->server.Http(this->At("retrydate-120/01.jpg")), 64);
  EXPECT_EQ(dated.Status, 429);
  ASSERT_TRUE(dated.RetryAfterSeconds.has_value());
  EXPECT_GE(*dated.RetryAfterSeconds, 100);
  EXPECT_LE(*dated.RetryAfterSeconds, 120);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("status-429/01.jpg")), 64).RetryAfterSeconds, std::nullopt);
}

TYPED_TEST_P(AddressProbeContract, GivesUpOnAServerThatHangsAtTheTimeout) {
  ProbeSettings settings = this->Quick();
  settings.Timeout = std::chrono::seconds(1);
  const auto probe = this->Make(settings);
  const std::string address = this->server.Http(this->At("slow/01.jpg"));
  this->ExpectCause(this->Failure(*probe, address), address, FailureWords().timeout);
  // The same probe answers right after the timeout, so one failed ask does not spoil later ones.
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("s-3/01.jpg")), 64).Status, 200);
}

TYPED_TEST_P(AddressProbeContract, VerifiesTheServersCertificate) {
  // Made before Make, because the class trusts the authority only for clients made after it.
  const TrustedTestAuthority trust(this->server.Authority());
  const auto probe = this->Make();
  const std::string address = this->server.Https(this->At("s-3/01.jpg"));
  const ProbeAnswer answer = probe->Ask(address, 64);
  EXPECT_EQ(answer.Status, 200);
  EXPECT_EQ(probe->Ask(this->server.Https(this->At("s-3/04.jpg")), 64).Status, 404);
  const std::string wrongName = this->server.WrongName(this->At("s-3/01.jpg"));
  this->ExpectCause(this->Failure(*probe, wrongName), wrongName, FailureWords().wrongName);
  const std::string untrusted = this->server.Untrusted(this->At("s-3/01.jpg"));
  this->ExpectCause(this->Failure(*probe, untrusted), untrusted, FailureWords().untrusted);
  // The first HTTPS address still answers after the two certificate failures.
  EXPECT_EQ(probe->Ask(address, 64).Status, 200);
}

TYPED_TEST_P(AddressProbeContract, NamesTheAddressAndCauseWhereNoAnswerComes) {
  const auto probe = this->Make();
  const std::string refused = this->server.Closed(this->At("s-3/01.jpg"));
  this->ExpectCause(this->Failure(*probe, refused), refused, FailureWords().refused);
  // The .invalid top-level domain is reserved and never resolves.
  const std::string unresolved = "http://nowhere.invalid/pics/01.jpg";
  this->ExpectCause(this->Failure(*probe, unresolved), unresolved, FailureWords().unresolved);
  // The scheme alone gets this refused, before anything reaches the port.
  const std::string notHttp = "ftp://127.0.0.1:" + std::to_string(this->server.HttpPort()) + "/pics/01.jpg";
  this->ExpectCause(this->Failure(*probe, notHttp), notHttp, FailureWords().notHttp);
  EXPECT_EQ(probe->Ask(this->server.Http(this->At("s-3/01.jpg")), 64).Status, 200);
}

// The search on the client against the server: the end, or the refusal,
// and the requests the server counted, which the search counts too.
TYPED_TEST_P(AddressProbeContract, FindsTheSeriesEndOnTheServer) {
  struct Row {
    std::string rules;
    std::int64_t first;
    std::int64_t last;    // -1: refused
    std::string refusal;  // the refusal's start
  };
  // By these rows, a gap of three missing files (31 to 33) still reaches 50, while four (31 to 34)
  // end the series at 30. A start past the end, a 403, an off-site redirect or a server that
  // answers everything gives a refusal whose message starts with the text in the row.
  const Row rows[] = {
      {"s-1", 1, 1, ""},
      {"s-17", 1, 17, ""},
      {"s-1000", 1, 1000, ""},
      {"s-50/gaps-31-33", 1, 50, ""},
      {"s-50/gaps-31-34", 1, 30, ""},
      {"nohead/s-17", 1, 17, ""},
      {"html404/s-17", 1, 17, ""},
      {"redirect-1/s-17", 1, 17, ""},
      {"all", 1, -1, "the server answers every address: give LAST"},
      {"s-17", 18, -1, "the first address is missing (404): "},
      {"status-403", 1, -1, "the server answers 403 to "},
      {"elsewhere/s-17", 1, -1, "the server answers 302 to "},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.rules);
    // A part per row keeps each row's server counts apart.
    const std::string part = "-row" + std::to_string(i);
    const SeriesAddresses addresses{this->server.Http(this->At(row.rules + "/", part)), 4, ".jpg"};
    const auto probe = this->Make();
    SleepingWaiter waiter;
    std::string refusal;
    SeriesEnd end;
    try {
      end = FindSeriesEnd(addresses, row.first, {}, *probe, waiter);
    } catch (const Error& e) {
      refusal = e.Message();
    }
    auto counts = this->Counts(part);
    if (row.last < 0) {
      EXPECT_EQ(refusal.rfind(row.refusal, 0), 0u) << refusal;
      continue;
    }
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(end.Last, row.last);
    // The request count the search keeps must equal the server's count for the row.
    EXPECT_EQ(std::to_string(end.Requests), counts["requests"]);
    EXPECT_EQ(counts["connections"], "1");
    // Printed for a reader only; none of it is checked.
    std::cout << "[ counts   ] " << row.rules << " from " << row.first << ": last " << end.Last << ", " << end.Requests
              << " requests, " << end.Asked << " answers\n";
  }
}

// Registers all eleven tests, so each platform's suite instantiates them together.
REGISTER_TYPED_TEST_SUITE_P(AddressProbeContract, FindsTheSeriesEndOnTheServer,
                            TellsAnExistingAddressFromAMissingOneOnOneConnection,
                            SendsTheUserAgentRefererAndHeadersGiven, AsksByARangeWhereHeadIsRefusedAndByGetFromThenOn,
                            ReadsNoMoreThanTheRangeOfABodySentWhole, FollowsRedirectsWithinTheSiteUpToFive,
                            FollowsNoRedirectToAnotherSite, GivesRetryAfterInSeconds,
                            GivesUpOnAServerThatHangsAtTheTimeout, VerifiesTheServersCertificate,
                            NamesTheAddressAndCauseWhereNoAnswerComes);

}  // namespace marbelo::test
