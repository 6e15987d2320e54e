#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/series_end/address_probe.h"

namespace marbelo {

// The addresses of one numbered series: Folder + number + Extension, the
// number's decimal text left-padded with zeros to PadWidth digits, as the
// page's links are made.
struct SeriesAddresses {
  std::string Folder;
  std::size_t PadWidth = 1;
  std::string Extension;

  std::string Of(std::int64_t number) const;
  // An address no series holds: in the number's place a letter and then a
  // counter beyond any number counted (20 digits), so that neither a
  // server's numbered route nor its files can have it.
  std::string Impossible() const;
};

// What waits out a server's Retry-After.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void Wait(std::chrono::seconds duration) = 0;
};

// The thread sleeps.
class SleepingWaiter final : public Waiter {
 public:
  void Wait(std::chrono::seconds duration) override;
};

struct SeriesSearchLimits {
  // Missing numbers in a row that the search crosses: before a boundary is
  // taken as the end, the Gap numbers after its first missing one are asked.
  int Gap = 3;
  int MaxRequests = 64;              // HTTP requests in all, redirects and retries included
  std::chrono::seconds MaxWait{30};  // Retry-After waited in all
};

// Told before each request, for a progress line.
struct AskedAddress {
  std::optional<std::int64_t> Number;  // nothing for SeriesAddresses::Impossible()
  const std::string& Address;
  int RequestsSoFar;
};
using SearchProgress = std::function<void(const AskedAddress&)>;

struct SeriesEnd {
  std::int64_t Last = 0;  // the last number found
  int Requests = 0;       // HTTP requests made
  int Asked = 0;          // answers taken (a retry after Retry-After is one more)
};

// Finds the series' last number by asking the server, from `first` (0 or
// more, up to 2^63-1), which must exist. The first address and the
// impossible one are asked first: a server that says the impossible one
// exists with the first's media type answers everything, and the search is
// refused; with another media type (a page in place of a 404), an answer
// counts as the address's only with the first's media type. Then it
// gallops (first + 1, + 2, + 4, ... until a number is missing), halves
// between the last found and the first missing, and before taking that
// boundary as the end asks the Gap numbers after it, going on from one it
// finds. A 404 or 410 is missing; a 429 or 503 with Retry-After is asked
// again after the wait, up to MaxWait in all.
//
// For a series of L numbers with no gap and one request an answer, it
// makes at most 2*ceil(log2 L) + Gap + 3 requests. A gap that the
// galloping jumps over is not seen.
//
// Throws Error: the first address missing, an answer that stops the search
// (any status but 2xx, 404 and 410; a redirect not followed), a server that
// answers every address, a wait past MaxWait, a search that would pass
// MaxRequests; and the probe's own Error when no answer comes.
SeriesEnd FindSeriesEnd(const SeriesAddresses& addresses, std::int64_t first, const SeriesSearchLimits& limits,
                        AddressProbe& probe, Waiter& waiter, const SearchProgress& progress = {});

}  // namespace marbelo
