// What a run says besides its output, and -q, which silences all of it but
// the failures: the number counted, the address a redirect carried, what a
// replaced page could not keep of the old one, what --find-last found.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/run.h"
#include "core/page_file/page_file.h"
#include "recorded_streams.h"
#include "test_text.h"
#include "tests/support/memory_file_steps.h"

namespace marbelo::test {
namespace {

// A page whose old file had what the new one may not keep.
class StepsThatKeepNotAll final : public MemoryFileSteps {
 public:
  std::error_code KeepAttributes(Folder& folder, const NativePath& name, File& file,
                                 std::vector<std::string>& notKept) override {
    notKept.push_back("\"page.htm\" is now yours: its owner could not be kept");
    return MemoryFileSteps::KeepAttributes(folder, name, file, notKept);
  }
};

// Hosts as they are: only ASCII ones here.
class AsciiHosts final : public HostAscii {
 public:
  Result ToAscii(const Utf8Text& host) const override { return {host.Bytes(), ""}; }
};

// A server of https://h.example/p/IMG_2019_0017.jpg to _0019.jpg, which counts what it is asked.
class ThreeFiles final : public AddressProbe {
 public:
  explicit ThreeFiles(int& asked) : asked_(asked) {}
  ProbeAnswer Ask(const std::string& address, int) override {
    ++asked_;
    const bool exists = address == "https://h.example/p/IMG_2019_0017.jpg" ||
                        address == "https://h.example/p/IMG_2019_0018.jpg" ||
                        address == "https://h.example/p/IMG_2019_0019.jpg";
    ProbeAnswer answer;
    answer.Status = exists ? 200 : 404;
    answer.ContentType = exists ? "image/jpeg" : "text/html";
    return answer;
  }

 private:
  int& asked_;
};

struct NoWaiting final : Waiter {
  void Wait(std::chrono::seconds) override { ADD_FAILURE() << "waited"; }
};

// What the run said, and how many requests --find-last made.
std::pair<std::string, int> ErrOf(const std::vector<std::string>& arguments) {
  StepsThatKeepNotAll steps;
  steps.Put("page.htm", "old");
  PageFileStore store(steps);
  RecordedStreams streams;
  int asked = 0;
  NoWaiting waiter;
  const cli::ProbeMaker probes = [&](const ProbeSettings&) { return std::make_unique<ThreeFiles>(asked); };
  EXPECT_EQ(cli::RunMarbeloPage(NativeArguments(arguments), streams, store, AsciiHosts(), probes, waiter), cli::kDone);
  EXPECT_EQ(steps.files["page.htm"].content.substr(0, 6), "<html>");
  return {streams.err, asked};
}

TEST(Quiet, SilencesEveryNote) {
  const std::vector<std::string> run = {
      "-o", "page.htm", "https://r.example/url?q=https%3A%2F%2Fh.example%2Fp%2FIMG_2019_0017.jpg", "18"};
  EXPECT_EQ(ErrOf(run).first,
            "marbelo-page: taking the address carried in the query of "
            "'https://r.example/url?q=https%3A%2F%2Fh.example%2Fp%2FIMG_2019_0017.jpg': "
            "https://h.example/p/IMG_2019_0017.jpg\n"
            "marbelo-page: counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in --glob "
            "'https://h.example/p/IMG_[2019-LAST]_0017.jpg'\n"
            "marbelo-page: \"page.htm\" is now yours: its owner could not be kept\n");
  std::vector<std::string> quiet = run;
  quiet.insert(quiet.begin(), "-q");
  EXPECT_EQ(ErrOf(quiet).first, "");
}

// What was found is said after the notes on the address, before what the page could not keep.
TEST(Quiet, SilencesWhatTheSearchFound) {
  const std::vector<std::string> run = {"-o", "page.htm", "--find-last", "https://h.example/p/IMG_2019_0017.jpg"};
  const auto [said, asked] = ErrOf(run);
  EXPECT_EQ(said,
            "marbelo-page: counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in "
            "--glob 'https://h.example/p/IMG_[2019-LAST]_0017.jpg'\n"
            "marbelo-page: found 0017 \u2026 0019 in " +
                std::to_string(asked) +
                " requests\n"
                "marbelo-page: \"page.htm\" is now yours: its owner could not be kept\n");
  std::vector<std::string> quiet = run;
  quiet.insert(quiet.begin(), "-q");
  EXPECT_EQ(ErrOf(quiet).first, "");
}

}  // namespace
}  // namespace marbelo::test
