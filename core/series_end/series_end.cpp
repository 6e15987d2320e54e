/*
 * Finds the last existing number of a numbered series by asking a server for its addresses through
 * AddressProbe. Search holds all the state of one run. FindSeriesEnd checks the arguments and
 * hands over to Run. Run asks the first address, then the impossible one; this order is needed
 * because AskImpossible compares against the first's media type. It then gallops, halves and
 * crosses gaps through Exists, which caches each verdict in known_ so no number is asked twice.
 * Every request goes through Ask, which counts requests and waits out Retry-After, and Judge turns
 * each answer into exists, missing or an Error.
 */
#include "core/series_end/series_end.h"

#include <cstdint>
#include <limits>
#include <map>
#include <thread>

#include "core/errors.h"
#include "core/page/link_page.h"
#include "core/number/number_text.h"

namespace marbelo {
namespace {

// Caps the galloping so that base + offset never passes the largest int64 value.
constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

std::string Number(std::int64_t value) { return IntToText(value); }

bool IsSuccess(int status) { return status >= 200 && status <= 299; }
// These are the only statuses read as missing; any other status outside 2xx makes Judge throw.
bool IsMissing(int status) { return status == 404 || status == 410; }

class Search {
 public:
  Search(const SeriesAddresses& addresses, const SeriesSearchLimits& limits, AddressProbe& probe, Waiter& waiter,
         const SearchProgress& progress)
      : addresses_(addresses), limits_(limits), probe_(probe), waiter_(waiter), progress_(progress) {}

  // Example with first = 10, a series that ends at 20, and Gap = 3. Galloping asks 11, 12, 14 and
  // 18, which exist, then 26, which is missing. Halving asks 22 (missing), 20 (found) and 21
  // (missing). The gap check takes 22 from the cache and asks 23 and 24; neither exists, so the
  // result is 20.
  SeriesEnd Run(std::int64_t first) {
    AskFirst(first);
    AskImpossible();
    std::int64_t last = first;
    for (;;) {
      // Galloping from the last found: +1, +2, +4, ... until one is missing.
      const std::int64_t base = last;
      std::int64_t missing = 0;
      // The offset is unsigned and is clamped to kLargest once it passes the room left, so the
      // doubling stops at the top before it can wrap.
      for (std::uint64_t offset = 1;; offset *= 2) {
        const std::int64_t number =
            offset > static_cast<std::uint64_t>(kLargest - base) ? kLargest : base + static_cast<std::int64_t>(offset);
        if (!Exists(number)) {
          missing = number;
          break;
        }
        last = number;
        // Without this return the next offset would ask kLargest again from the cache and loop
        // forever.
        if (number == kLargest) return Result(last);  // no number is counted past it
      }
      // Halving between the last found and the first missing.
      while (missing - last > 1) {
        // Written as last plus half the distance, so the sum of two large numbers is never formed.
        const std::int64_t middle = last + (missing - last) / 2;
        (Exists(middle) ? last : missing) = middle;
      }
      // The gap after the boundary: the search goes on from a number it finds there.
      std::optional<std::int64_t> beyond;
      // The bound keeps missing + i in range. With Gap = 0 the loop does not run, so the first
      // boundary is the end. Numbers already in known_ cost no request.
      for (int i = 1; i <= limits_.Gap && missing <= kLargest - i; ++i) {
        if (Exists(missing + i)) {
          beyond = missing + i;
          break;
        }
      }
      if (!beyond) return Result(last);
      // Galloping starts again from the number found past the gap; the missing numbers before it
      // stay in the cache.
      last = *beyond;
    }
  }

 private:
  // Returns the last number together with the HTTP requests and answers counted so far.
  SeriesEnd Result(std::int64_t last) const { return {last, requests_, asked_}; }

  // Judge's verdict is dropped here; it is called for its throws on a stop or an unexpected
  // status. Caching first as found keeps Exists from asking for it again, and lastFound_ feeds the
  // request-limit message.
  void AskFirst(std::int64_t first) {
    const std::string address = addresses_.Of(first);
    const ProbeAnswer answer = Ask(address, first);
    if (answer.Stop == Unfollowed::No && IsMissing(answer.Status)) {
      throw Error("the first address is missing (" + Number(answer.Status) + "): " + address);
    }
    Judge(answer, address);
    firstType_ = MediaTypeOf(answer.ContentType);
    known_[first] = true;
    lastFound_ = first;
  }

  // Only the request limit makes this throw. Any other stop, or a status outside 2xx, shows that
  // the server does not answer everything, and the search goes on.
  void AskImpossible() {
    const std::string address = addresses_.Impossible();
    const ProbeAnswer answer = Ask(address, std::nullopt);
    if (answer.Stop == Unfollowed::RequestLimit) ThrowPastTheLimit();
    if (answer.Stop != Unfollowed::No || !IsSuccess(answer.Status)) return;
    if (MediaTypeOf(answer.ContentType) == firstType_) {
      throw Error("the server answers every address: give LAST (it answers " + Number(answer.Status) + " to " +
                  address + ", which no series holds)");
    }
    // Its "missing" page is of another kind: only the first's kind is a number's own.
    onlyFirstType_ = true;
  }

  bool Exists(std::int64_t number) {
    if (const auto known = known_.find(number); known != known_.end()) return known->second;
    const std::string address = addresses_.Of(number);
    const bool exists = Judge(Ask(address, number), address);
    known_[number] = exists;
    // lastFound_ keeps the greatest number found, which ThrowPastTheLimit reports.
    if (exists && number > lastFound_) lastFound_ = number;
    return exists;
  }

  // Exists or missing; throws for an answer that stops the search.
  bool Judge(const ProbeAnswer& answer, const std::string& address) const {
    switch (answer.Stop) {
      case Unfollowed::No: break;
      case Unfollowed::OtherSite:
        throw Error("the server answers " + Number(answer.Status) + " to " + address +
                    ", sending it to another site (" + answer.Location + "), which is not followed");
      case Unfollowed::TooManyRedirects:
        throw Error("the server answers " + Number(answer.Status) + " to " + address + " after " +
                    Number(std::int64_t{kMaxRedirects}) + " redirects, the most followed");
      // ThrowPastTheLimit never returns, so this case does not fall through.
      case Unfollowed::RequestLimit: ThrowPastTheLimit();
    }
    if (IsSuccess(answer.Status)) return !onlyFirstType_ || MediaTypeOf(answer.ContentType) == firstType_;
    if (IsMissing(answer.Status)) return false;
    throw Error("the server answers " + Number(answer.Status) + " to " + address);
  }

  // One answer, after as many Retry-After waits as the server asks within MaxWait.
  ProbeAnswer Ask(const std::string& address, std::optional<std::int64_t> number) {
    for (;;) {
      // Checked before every attempt, retries included. The probe gets the number of requests
      // left, and the Requests it reports, redirects included, are added to the count.
      if (requests_ >= limits_.MaxRequests) ThrowPastTheLimit();
      if (progress_) progress_(AskedAddress{number, address, requests_});
      const ProbeAnswer answer = probe_.Ask(address, limits_.MaxRequests - requests_);
      requests_ += answer.Requests;
      // Each answer counts, including one that only led to a wait and a retry.
      ++asked_;
      const bool busy = answer.Status == 429 || answer.Status == 503;
      // Only a 429 or 503 that carries Retry-After and no stop is retried. A busy answer without
      // Retry-After goes back to Judge, which throws.
      if (!busy || !answer.RetryAfterSeconds || answer.Stop != Unfollowed::No) return answer;
      const std::int64_t wait = *answer.RetryAfterSeconds;
      // Comparing with the time left avoids adding to waited_ first. Example: with MaxWait 30 s
      // and 20 s already waited, a request to wait 15 s throws because 15 > 10.
      if (wait > limits_.MaxWait.count() - waited_) {
        throw Error("the server answers " + Number(answer.Status) + " to " + address + " and asks to wait " +
                    Number(wait) + " s: past the " + Number(static_cast<std::int64_t>(limits_.MaxWait.count())) +
                    " s the search waits in all");
      }
      waiter_.Wait(std::chrono::seconds(wait));
      waited_ += wait;
    }
  }

  [[noreturn]] void ThrowPastTheLimit() const {
    throw Error("the search would pass " + Number(std::int64_t{limits_.MaxRequests}) +
                " requests: give LAST (the last number found so far is " + Number(lastFound_) + ")");
  }

  const SeriesAddresses& addresses_;
  const SeriesSearchLimits& limits_;
  AddressProbe& probe_;
  Waiter& waiter_;
  const SearchProgress& progress_;
  // The verdict for each number asked, including the first; Exists reads it before making any
  // request.
  std::map<std::int64_t, bool> known_;
  std::string firstType_;
  bool onlyFirstType_ = false;
  std::int64_t lastFound_ = 0;
  int requests_ = 0;
  int asked_ = 0;
  std::int64_t waited_ = 0;
};

}  // namespace

// Example: with Folder "p/", PadWidth 3 and Extension ".jpg", number 7 gives "p/007.jpg".
std::string SeriesAddresses::Of(std::int64_t number) const {
  return Folder + PadWithZeros(IntToText(number), PadWidth) + Extension;
}

std::string SeriesAddresses::Impossible() const { return Folder + "x" + std::string(20, '9') + Extension; }

void SleepingWaiter::Wait(std::chrono::seconds duration) { std::this_thread::sleep_for(duration); }

SeriesEnd FindSeriesEnd(const SeriesAddresses& addresses, std::int64_t first, const SeriesSearchLimits& limits,
                        AddressProbe& probe, Waiter& waiter, const SearchProgress& progress) {
  // All arguments are checked before any request is made. A Gap of 0 is allowed and means that no
  // gap is crossed.
  if (first < 0) throw Error("the first number is below 0: " + IntToText(first));
  if (limits.Gap < 0) throw Error("the gap is below 0: " + IntToText(std::int32_t{limits.Gap}));
  if (limits.MaxRequests < 1) throw Error("the search needs at least one request");
  return Search(addresses, limits, probe, waiter, progress).Run(first);
}

}  // namespace marbelo
