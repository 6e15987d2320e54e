// What a run says besides its output, and -q, which silences all of it but
// the failures: the number counted, the address a redirect carried, what a
// replaced page could not keep of the old one.
#include <gtest/gtest.h>

#include <string>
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

std::string ErrOf(const std::vector<std::string>& arguments) {
  StepsThatKeepNotAll steps;
  steps.Put("page.htm", "old");
  PageFileStore store(steps);
  RecordedStreams streams;
  EXPECT_EQ(cli::RunMarbeloPage(NativeArguments(arguments), streams, store, AsciiHosts()), cli::kDone);
  EXPECT_EQ(steps.files["page.htm"].content.substr(0, 6), "<html>");
  return streams.err;
}

TEST(Quiet, SilencesEveryNote) {
  const std::vector<std::string> run = {"-o", "page.htm",
                                        "https://r.example/url?q=https%3A%2F%2Fh.example%2Fp%2FIMG_2019_0017.jpg",
                                        "18"};
  EXPECT_EQ(ErrOf(run),
            "marbelo-page: taking the address carried in the query of "
            "'https://r.example/url?q=https%3A%2F%2Fh.example%2Fp%2FIMG_2019_0017.jpg': "
            "https://h.example/p/IMG_2019_0017.jpg\n"
            "marbelo-page: counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in --glob "
            "'https://h.example/p/IMG_[2019-LAST]_0017.jpg'\n"
            "marbelo-page: \"page.htm\" is now yours: its owner could not be kept\n");
  std::vector<std::string> quiet = run;
  quiet.insert(quiet.begin(), "-q");
  EXPECT_EQ(ErrOf(quiet), "");
}

}  // namespace
}  // namespace marbelo::test
