// Where a copied address's number is: the run of digits a person means to
// count, the text around it, and the other runs of the file name that
// could have been meant.
#include "core/copied_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace marbelo {

void PrintTo(const CounterParts& parts, std::ostream* out) {
  *out << "{" << parts.Folder << " | " << parts.Number << " | " << parts.Extension << " | others:";
  for (const DigitRun& run : parts.OtherCandidates) *out << " " << run.Digits << "@" << run.At;
  *out << "}";
}

namespace {

struct CounterCase {
  const char* address;
  std::optional<CounterParts> parts;
};

void PrintTo(const CounterCase& c, std::ostream* out) { *out << '"' << c.address << '"'; }

class SplitAtCounterTest : public testing::TestWithParam<CounterCase> {};

TEST_P(SplitAtCounterTest, CutsAtTheNumberMeant) { EXPECT_EQ(SplitAtCounter(GetParam().address), GetParam().parts); }

const CounterCase kPathRuns[] = {
    {"http://h/p/017.jpg", CounterParts{"http://h/p/", "017", ".jpg"}},
    {"pics/017.jpg", CounterParts{"pics/", "017", ".jpg"}},  // no scheme: the whole text is the path
    {"see http://h/p/5.jpg", CounterParts{"see http://h/p/", "5", ".jpg"}},
    {"h7:8080/p/x", CounterParts{"h7:", "8080", "/p/x"}},  // "h7:" reads as a scheme
    {"mailto:a5@h", CounterParts{"mailto:a", "5", "@h"}},
    {"file:///D:/Scans/page_01.tif", CounterParts{"file:///D:/Scans/page_", "01", ".tif"}},
    // A folder's digits count where the name has none, and are no other candidate.
    {"https://h.example/2019/photo.jpg", CounterParts{"https://h.example/", "2019", "/photo.jpg"}},
    {"https://h.example/v2/pic10.jpg", CounterParts{"https://h.example/v2/pic", "10", ".jpg"}},
    // The path wins over the query.
    {"http://h/p/017.jpg?s=1.5", CounterParts{"http://h/p/", "017", ".jpg?s=1.5"}},
    {"http://h/p/017.jpg#top9", CounterParts{"http://h/p/", "017", ".jpg#top9"}},
};
INSTANTIATE_TEST_SUITE_P(PathRuns, SplitAtCounterTest, testing::ValuesIn(kPathRuns));

// An extension is a last ".xxx" of 1 to 5 letters and digits, one of them at least a letter.
const CounterCase kExtensions[] = {
    {"https://h.example/a/track07.mp3", CounterParts{"https://h.example/a/track", "07", ".mp3"}},
    {"https://h.example/a/clip5.h264", CounterParts{"https://h.example/a/clip", "5", ".h264"}},
    {"https://h.example/a/part3.7z", CounterParts{"https://h.example/a/part", "3", ".7z"}},
    {"https://h.example/a/take2.m4a", CounterParts{"https://h.example/a/take", "2", ".m4a"}},
    {"https://h.example/a/clip.3gp", std::nullopt},
    {"https://h.example/a/backup.001", CounterParts{"https://h.example/a/backup.", "001", ""}},
    {"https://h.example/a/v1.abcdef9", CounterParts{"https://h.example/a/v1.abcdef", "9", "", {{21, "1"}}}},
    {"https://h.example/a1/.mp3", CounterParts{"https://h.example/a", "1", "/.mp3"}},
};
INSTANTIATE_TEST_SUITE_P(Extensions, SplitAtCounterTest, testing::ValuesIn(kExtensions));

// Densities and sizes: "@2x", "@1.5x", two sides of 2 to 5 digits without a leading zero.
const CounterCase kDensitiesAndSizes[] = {
    {"https://h.example/p/IMG_0005@2x.png", CounterParts{"https://h.example/p/IMG_", "0005", "@2x.png"}},
    {"https://h.example/p/7@1.5x.png", CounterParts{"https://h.example/p/", "7", "@1.5x.png"}},
    {"https://h.example/p/0005-1280x720.jpg", CounterParts{"https://h.example/p/", "0005", "-1280x720.jpg"}},
    {"https://h.example/p/800X600_12.jpg", CounterParts{"https://h.example/p/800X600_", "12", ".jpg"}},
    {"https://h.example/p/1280x720.jpg", std::nullopt},
    {"https://h.example/p/a@2xl.png", CounterParts{"https://h.example/p/a@", "2", "xl.png"}},
    // A season and an episode are no size.
    {"https://h.example/s/show.1x02.mkv", CounterParts{"https://h.example/s/show.1x", "02", ".mkv", {{25, "1"}}}},
    {"https://h.example/s/show.10x05.mkv", CounterParts{"https://h.example/s/show.10x", "05", ".mkv", {{25, "10"}}}},
};
INSTANTIATE_TEST_SUITE_P(DensitiesAndSizes, SplitAtCounterTest, testing::ValuesIn(kDensitiesAndSizes));

// The query counts only where the path has no run; the fragment never.
const CounterCase kQueries[] = {
    {"https://h.example/forum/topic.php?page=2", CounterParts{"https://h.example/forum/topic.php?page=", "2", ""}},
    {"https://h.example/f/t.php?page=2&size=50#p3",
     CounterParts{"https://h.example/f/t.php?page=2&size=", "50", "#p3"}},
    {"http://h/p/a.jpg?n=1#2", CounterParts{"http://h/p/a.jpg?n=", "1", "#2"}},
    {"https://h7.example:8080/p/?page=2#3", CounterParts{"https://h7.example:8080/p/?page=", "2", "#3"}},
    {"https://h.example/p/#3", std::nullopt},
    {"https://h.example/p/a.jpg?n=%41#", std::nullopt},
    {"http://h123/", std::nullopt},
    {"", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Queries, SplitAtCounterTest, testing::ValuesIn(kQueries));

// The hex digits of a %XX escape, in either case, are part of the text around the number.
const CounterCase kEscapes[] = {
    {"https://h.example/a%2f1.jpg", CounterParts{"https://h.example/a%2f", "1", ".jpg"}},
    {"https://h.example/a%2F1.jpg", CounterParts{"https://h.example/a%2F", "1", ".jpg"}},
    {"http://h/p/017%41", CounterParts{"http://h/p/", "017", "%41"}},
    {"http://h/p/%3017", CounterParts{"http://h/p/%30", "17", ""}},
    {"http://h/p/v2/%E2%80%94", CounterParts{"http://h/p/v", "2", "/%E2%80%94"}},
    {"http://h/p/%e2%80%94.jpg", std::nullopt},
    {"http://h/p/017%2", CounterParts{"http://h/p/017%", "2", "", {{11, "017"}}}},  // no escape without two hex digits
};
INSTANTIATE_TEST_SUITE_P(Escapes, SplitAtCounterTest, testing::ValuesIn(kEscapes));

// Several runs in the file name: the last counts, the others are named.
const CounterCase kOtherCandidates[] = {
    {"https://h.example/p/IMG_2019_0017.jpg",
     CounterParts{"https://h.example/p/IMG_2019_", "0017", ".jpg", {{24, "2019"}}}},
    {"https://h.example/p/2019-05-17_003.jpg",
     CounterParts{"https://h.example/p/2019-05-17_", "003", ".jpg", {{20, "2019"}, {25, "05"}, {28, "17"}}}},
};
INSTANTIATE_TEST_SUITE_P(OtherCandidates, SplitAtCounterTest, testing::ValuesIn(kOtherCandidates));

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whatever the address, the three parts give it back and the number is a
// whole run of digits before any fragment (fixed seed).
TEST(SplitAtCounter, ThePartsGiveBackTheAddressAndTheNumberIsAWholeRun) {
  const std::string pieces[] = {"http://", "h9.x:80", "/", "?", "#",   "%", "%4", "2",
                                "07",      "x",       "@", ".", "jpg", "a", "F"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1), length(0, 12);
  for (int round = 0; round < 20000; ++round) {
    std::string address;
    for (std::size_t n = length(random); n > 0; --n) address += pieces[pick(random)];
    const auto parts = SplitAtCounter(address);
    if (!parts) continue;
    ASSERT_EQ(parts->Folder + parts->Number + parts->Extension, address);
    ASSERT_FALSE(parts->Number.empty()) << address;
    for (const char c : parts->Number) ASSERT_TRUE(IsDigit(c)) << address;
    // A digit just before the number is only an escape's.
    const std::string& folder = parts->Folder;
    if (!folder.empty() && IsDigit(folder.back())) {
      ASSERT_EQ(folder.rfind('%'), folder.size() - 3) << address;
    }
    ASSERT_FALSE(!parts->Extension.empty() && IsDigit(parts->Extension.front())) << address;
    ASSERT_EQ(parts->Folder.find('#'), std::string::npos) << address;
    for (const DigitRun& run : parts->OtherCandidates) ASSERT_EQ(address.substr(run.At, run.Digits.size()), run.Digits);
  }
}

TEST(CopiedNumberWidth, OnlyLeadingZerosKeepTheLength) {
  EXPECT_EQ(CopiedNumberWidth("017"), 3u);
  EXPECT_EQ(CopiedNumberWidth("00"), 2u);
  EXPECT_EQ(CopiedNumberWidth("0"), 1u);
  EXPECT_EQ(CopiedNumberWidth("170"), 1u);
}

}  // namespace
}  // namespace marbelo
