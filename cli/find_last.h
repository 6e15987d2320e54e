#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_line_page.h"
#include "core/errors.h"
#include "core/series_end/address_probe.h"
#include "core/series_end/series_end.h"
#include "streams.h"

namespace marbelo::cli {

// An address --find-last cannot ask of a web server: wrong usage, said
// before any request.
class NotAWebAddress : public Error {
 public:
  using Error::Error;
};

// Throws NotAWebAddress unless the page's addresses are http or https ones.
void RefuseAnAddressOffTheWeb(const CommandLinePage& page);

// Makes the system's client for a run (libcurl, WinHTTP).
using ProbeMaker = std::function<std::unique_ptr<AddressProbe>(const ProbeSettings&)>;

// The most requests a search makes: enough to find any series the command
// line counts (up to 2^63 numbers: 63 steps out, 63 back), its gap and the
// three first questions, one at a time; no more than the largest int, for
// any gap.
int MostRequests(int gap) noexcept;

// The last number of the page's series (a copied http or https address),
// as its server says, in the page's pad width: "0213". On a terminal, and
// unless quiet, standard error shows which number is being asked; when it
// is found it says what and how ("found 0017 … 0213 in 19 requests").
// Throws NotAWebAddress for an address that is not http or https; Error for a server that
// answers every address, an answer that stops the search, no answer.
Utf8Text FindLast(const CommandLinePage& page, const FindLastRequest& request, const ProbeMaker& probes, Waiter& waiter,
                  Streams& streams, bool quiet);

}  // namespace marbelo::cli
