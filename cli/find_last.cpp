/*
 * Runs --find-last for a command-line page. It refuses an address that is not http or https, then
 * reads the first number and the pad width from the page's request. It makes one probe from the
 * request's settings and passes it to FindSeriesEnd, with the request cap from MostRequests and a
 * wait limit of 30 seconds. Each number asked is shown on an AskedLine, and the result comes back
 * zero-padded like the first number.
 */
#include "find_last.h"

#include <limits>
#include <string>

#include "core/address/url_text.h"
#include "core/errors.h"
#include "core/number/number_text.h"
#include "messages.h"

namespace marbelo::cli {
namespace {

bool AsksAServer(const std::string& folder) {
  std::string scheme = folder.substr(0, folder.find(':'));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folder.find("://") == scheme.size() && (scheme == "http" || scheme == "https");
}

std::string Padded(std::int64_t number, std::size_t width) { return PadWithZeros(IntToText(number), width); }

// The number being asked, over the last one, on the terminal's one line.
class AskedLine {
 public:
  AskedLine(Streams& streams, bool shown) : streams_(streams), shown_(shown) {}
  ~AskedLine() { Clear(); }
  AskedLine(const AskedLine&) = delete;
  AskedLine& operator=(const AskedLine&) = delete;

  void Show(const std::string& text) {
    if (!shown_) return;
    std::string line(1, '\r');
    // Spaces up to the widest text shown so far cover the tail of a longer one: a 10-character
    // text after a 12-character one gets 2 spaces.
    line.append(text).append(width_ > text.size() ? width_ - text.size() : 0, ' ');
    width_ = std::max(width_, text.size());
    streams_.WriteErr(line);
  }
  void Clear() {
    if (!shown_ || width_ == 0) return;
    // Writes a carriage return, the width in spaces, then another carriage return, which blanks
    // the line and leaves the cursor at its start.
    std::string blank(width_ + 2, ' ');
    blank.front() = blank.back() = '\r';
    streams_.WriteErr(blank);
    width_ = 0;
  }

 private:
  Streams& streams_;
  bool shown_;
  std::size_t width_ = 0;
};

}  // namespace

int MostRequests(int gap) noexcept {
  constexpr int kSearch = 2 * 63 + 3;
  // The cap keeps kSearch + gap from overflowing int; a gap of 3 gives 132.
  return gap > std::numeric_limits<int>::max() - kSearch ? std::numeric_limits<int>::max() : kSearch + gap;
}

void RefuseAnAddressOffTheWeb(const CommandLinePage& page) {
  const Utf8PageRequest& texts = page.Request;
  if (!AsksAServer(texts.Folder.Bytes())) {
    throw NotAWebAddress("--find-last asks a web server: the address '" + texts.Folder.Bytes() + texts.First.Bytes() +
                         texts.Extension.Bytes() +
                         "' is not an http or https one: give the http or https address "
                         "of one file of the series");
  }
}

Utf8Text FindLast(const CommandLinePage& page, const FindLastRequest& request, const ProbeMaker& probes, Waiter& waiter,
                  Streams& streams, bool quiet) {
  RefuseAnAddressOffTheWeb(page);
  const Utf8PageRequest& texts = page.Request;
  const std::int64_t first = TextToInt64(texts.First.Bytes());
  const std::size_t width = NumberTextsOf(texts).PadWidth;
  const std::unique_ptr<AddressProbe> probe = probes(request.Settings);
  AskedLine asked(streams, !quiet && streams.ErrIsTerminal());
  const SeriesEnd end = FindSeriesEnd(
      SeriesAddresses{.Folder = PercentEncoded(texts.Folder.Bytes()),
                      .PadWidth = width,
                      .Extension = PercentEncoded(texts.Extension.Bytes())},
      first, {.Gap = request.Gap, .MaxRequests = MostRequests(request.Gap), .MaxWait = std::chrono::seconds(30)},
      *probe, waiter, [&](const AskedAddress& address) {
        // An address without a Number is the probe of an address no series has. RequestsSoFar + 1
        // counts the request now being made.
        asked.Show("asking " +
                   (address.Number ? Padded(*address.Number, width) : std::string("an address no series has")) + " (" +
                   std::to_string(address.RequestsSoFar + 1) + " requests)");
      });
  // The progress line is cleared first, so the result line does not start after it.
  asked.Clear();
  if (!quiet) {
    streams.WriteErr(std::string(kProgramName) + ": found " + Padded(first, width) + " \u2026 " +
                     Padded(end.Last, width) + " in " + std::to_string(end.Requests) + " requests\n");
  }
  return Utf8Text(Padded(end.Last, width));
}

}  // namespace marbelo::cli
