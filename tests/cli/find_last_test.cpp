// --find-last's part of a run: the series' end asked of a stand-in server,
// what the user is told, and the addresses that cannot be asked.
#include "cli/find_last.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "recorded_streams.h"

namespace marbelo::test {
namespace {

// A server whose series runs from 17 to 213 in https://h.example/p/IMG_N.jpg;
// any other address is missing.
class SeriesServer final : public AddressProbe {
 public:
  // The server keeps a reference to the caller's vector, so that vector must outlive it; in the
  // fixture it is the member asked_.
  explicit SeriesServer(std::vector<std::string>& asked) : asked_(asked) {}
  // Every address is recorded before it is judged, so asked_ counts misses too. The answer stays
  // 404 text/html unless the address is the folder, digits and ".jpg" with a number from 17 to
  // 213.
  ProbeAnswer Ask(const std::string& address, int) override {
    asked_.push_back(address);
    const std::string folder = "https://h.example/p/IMG_";
    ProbeAnswer answer;
    answer.Status = 404;
    answer.ContentType = "text/html";
    if (!address.starts_with(folder) || !address.ends_with(".jpg")) return answer;
    // The folder prefix and the 4 characters of ".jpg" are cut away, so "…IMG_0017.jpg" leaves
    // "0017", which std::stoll reads as 17 despite the zeros.
    const std::string digits = address.substr(folder.size(), address.size() - folder.size() - 4);
    // Only 1 to 10 plain digits go on to std::stoll, which keeps the number inside long long;
    // anything else answers 404.
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return answer;
    }
    const long long number = std::stoll(digits);
    if (number >= 17 && number <= 213) {
      answer.Status = 200;
      answer.ContentType = "image/jpeg";
    }
    return answer;
  }

 private:
  std::vector<std::string>& asked_;
};

struct NoWaiting final : Waiter {
  // Any wait fails the test, so a run against this server must finish without pausing between
  // requests.
  void Wait(std::chrono::seconds) override { ADD_FAILURE() << "waited"; }
};

cli::CommandLinePage PageOf(const char* folder, const char* first, const char* extension) {
  cli::CommandLinePage page;
  page.Request.Folder = Utf8Text(folder);
  page.Request.First = Utf8Text(first);
  page.Request.Extension = Utf8Text(extension);
  // The width is the length of the first number, so "0017" gives 4 and the last number is expected
  // zero-padded as "0213".
  page.Request.Width = std::string_view(first).size();
  return page;
}

class FindLastTest : public testing::Test {
 protected:
  // Each time the probe factory is called, it stores the ProbeSettings it was handed for later
  // checks and builds a server that records into asked_.
  Utf8Text Find(const cli::CommandLinePage& page, RecordedStreams& streams, bool quiet = false) {
    NoWaiting waiter;
    return cli::FindLast(
        page, request_,
        [&](const ProbeSettings& settings) {
          settings_ = settings;
          return std::make_unique<SeriesServer>(asked_);
        },
        waiter, streams, quiet);
  }

  cli::FindLastRequest request_;
  ProbeSettings settings_;
  std::vector<std::string> asked_;
};

TEST_F(FindLastTest, FindsTheLastNumberInThePagesWidthAndSaysHow) {
  RecordedStreams streams;
  request_.Settings.Referer = "https://h.example/p/";
  EXPECT_EQ(Find(PageOf("https://h.example/p/IMG_", "0017", ".jpg"), streams).Bytes(), "0213");
  // The request count in the message must equal every address the server was asked, hits and
  // misses alike.
  EXPECT_EQ(streams.err, "marbelo-page: found 0017 \u2026 0213 in " + std::to_string(asked_.size()) + " requests\n");
  EXPECT_EQ(settings_.Referer, "https://h.example/p/");
  // The series' first file is the first address asked.
  EXPECT_EQ(asked_.front(), "https://h.example/p/IMG_0017.jpg");
}

TEST_F(FindLastTest, QuietSaysNothingAndATerminalSeesEachNumberAsked) {
  // Both streams are made with true; only the second run, which is not quiet, is expected to write
  // progress.
  RecordedStreams quiet(true);
  Find(PageOf("https://h.example/p/IMG_", "0017", ".jpg"), quiet, true);
  EXPECT_EQ(quiet.err, "");
  RecordedStreams terminal(true);
  Find(PageOf("https://h.example/p/IMG_", "0017", ".jpg"), terminal);
  // The progress line is rewritten in place after '\r'; 0018 is the number in flight when the
  // count reaches 3.
  EXPECT_NE(terminal.err.find("\rasking 0018 (3 requests)"), std::string::npos) << terminal.err;
  // The asking line is wiped before the line that says what was found.
  const std::size_t found = terminal.err.find("marbelo-page: found");
  ASSERT_NE(found, std::string::npos);
  EXPECT_EQ(terminal.err[found - 1], '\r');
}

TEST_F(FindLastTest, OnlyAWebAddressIsAsked) {
  // A file URL, a relative path and an ftp address each have to be refused.
  for (const char* folder : {"file:///C:/scans/p", "pics/p", "ftp://h.example/p"}) {
    RecordedStreams streams;
    try {
      Find(PageOf(folder, "01", ".jpg"), streams);
      ADD_FAILURE() << folder << " asked";
    } catch (const cli::NotAWebAddress& e) {
      // The address quoted in the message is folder, first number and extension joined.
      EXPECT_EQ(e.Message(), std::string("--find-last asks a web server: the address '") + folder +
                                 "01.jpg' is not an http or https one: give the http or https address of one file "
                                 "of the series");
    }
    // asked_ is shared by all three folders, so it stays empty only if each refusal comes before
    // any request.
    EXPECT_TRUE(asked_.empty());
  }
}

}  // namespace
}  // namespace marbelo::test
