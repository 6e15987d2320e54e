// Where a copied address's number is: the run of digits a person means to
// count, the text around it, and the other runs of the file name that
// could have been meant.
#include "core/address/copied_address.h"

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
    {"https://h.example/a/v1.abcdef9", CounterParts{"https://h.example/a/v1.abcdef", "9", ""}},  // v1: a version
    {"https://h.example/a1/.mp3", CounterParts{"https://h.example/a", "1", "/.mp3"}},
    // Five characters at most: ".mpeg4" is one, ".mpeg45" none.
    {"https://h.example/a/clip_07.mpeg4", CounterParts{"https://h.example/a/clip_", "07", ".mpeg4"}},
    {"https://h.example/a/clip_07.mpeg45",
     CounterParts{"https://h.example/a/clip_07.mpeg", "45", "", {DigitRun{25, "07"}}}},
};
INSTANTIATE_TEST_SUITE_P(Extensions, SplitAtCounterTest, testing::ValuesIn(kExtensions));

// Densities and sizes: "@2x", "@1.5x", two sides of 2 to 5 digits without a leading zero.
const CounterCase kDensitiesAndSizes[] = {
    {"https://h.example/p/IMG_0005@2x.png", CounterParts{"https://h.example/p/IMG_", "0005", "@2x.png"}},
    {"https://h.example/p/7@1.5x.png", CounterParts{"https://h.example/p/", "7", "@1.5x.png"}},
    {"https://h.example/p/0005-1280x720.jpg", CounterParts{"https://h.example/p/", "0005", "-1280x720.jpg"}},
    {"https://h.example/p/800X600_12.jpg", CounterParts{"https://h.example/p/800X600_", "12", ".jpg"}},
    {"https://h.example/p/1280x720.jpg", std::nullopt},
    {"https://h.example/p/a@2xl.png", std::nullopt},  // no density, but a number with a mark: 2xl
    // A season and an episode are no size.
    {"https://h.example/s/show.1x02.mkv", CounterParts{"https://h.example/s/show.1x", "02", ".mkv", {{25, "1"}}}},
    {"https://h.example/s/show.10x05.mkv", CounterParts{"https://h.example/s/show.10x", "05", ".mkv", {{25, "10"}}}},
};
INSTANTIATE_TEST_SUITE_P(DensitiesAndSizes, SplitAtCounterTest, testing::ValuesIn(kDensitiesAndSizes));

// The query counts only where the file name has no run, and only a number
// whose parameter's name says it counts; the fragment never.
const CounterCase kQueries[] = {
    {"https://h.example/forum/topic.php?page=2", CounterParts{"https://h.example/forum/topic.php?page=", "2", ""}},
    {"https://h.example/f/t.php?page=2&size=50#p3",
     CounterParts{"https://h.example/f/t.php?page=", "2", "&size=50#p3"}},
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
    {"http://h/p/n2/%E2%80%94", CounterParts{"http://h/p/n", "2", "/%E2%80%94"}},
    {"http://h/p/v2/%E2%80%94", std::nullopt},  // v2: a version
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

// A number with a unit or a mark after it, a version, a total, a browser's
// duplicate mark and a path parameter are no counter.
const CounterCase kNoCounters[] = {
    {"https://h.example/p/episode_01_1080p.mkv", CounterParts{"https://h.example/p/episode_", "01", "_1080p.mkv"}},
    {"https://h.example/p/clip_03_4k_60fps.mp4", CounterParts{"https://h.example/p/clip_", "03", "_4k_60fps.mp4"}},
    {"https://h.example/a/track_320kbps_07.mp3", CounterParts{"https://h.example/a/track_320kbps_", "07", ".mp3"}},
    {"https://h.example/p/photo-800w.jpg", std::nullopt},
    {"https://h.example/s/s01e05.mkv", CounterParts{"https://h.example/s/s01e", "05", ".mkv", {{21, "01"}}}},
    {"https://h.example/p/file_01_v2.jpg", CounterParts{"https://h.example/p/file_", "01", "_v2.jpg"}},
    {"https://h.example/p/file_01_v1.2.jpg", CounterParts{"https://h.example/p/file_", "01", "_v1.2.jpg"}},
    {"https://h.example/p/rev2.jpg", CounterParts{"https://h.example/p/rev", "2", ".jpg"}},  // "v" within a word
    {"https://h.example/p/photo_1-of-20.jpg", CounterParts{"https://h.example/p/photo_", "1", "-of-20.jpg"}},
    {"https://h.example/p/page3of12.png", CounterParts{"https://h.example/p/page", "3", "of12.png"}},
    {"https://h.example/p/IMG_0017%20(1).jpg", CounterParts{"https://h.example/p/IMG_", "0017", "%20(1).jpg"}},
    {"https://h.example/p/IMG_0017(2).jpg", CounterParts{"https://h.example/p/IMG_", "0017", "(2).jpg"}},
    {"https://h.example/p/017.jpg;jsessionid=0A1B2C3",
     CounterParts{"https://h.example/p/", "017", ".jpg;jsessionid=0A1B2C3"}},
    {"https://h.example/p;v=2/017.jpg", CounterParts{"https://h.example/p;v=2/", "017", ".jpg"}},
    // A file: address's names hold a ";".
    {"file:///C:/scans/a;01.tif", CounterParts{"file:///C:/scans/a;", "01", ".tif"}},
};
INSTANTIATE_TEST_SUITE_P(NoCounters, SplitAtCounterTest, testing::ValuesIn(kNoCounters));

// The file name, then the query's counter, then the folders: a folder's
// number never beats the others.
const CounterCase kPlaces[] = {
    {"https://h.example/2019/photo.jpg?page=2", CounterParts{"https://h.example/2019/photo.jpg?page=", "2", ""}},
    {"https://h.example/2019/017.jpg?page=2", CounterParts{"https://h.example/2019/", "017", ".jpg?page=2"}},
    {"https://h.example/f/t.php?t=123&start=40", CounterParts{"https://h.example/f/t.php?t=123&start=", "40", ""}},
    {"https://h.example/f/t.php?chapter=3&page=2",
     CounterParts{"https://h.example/f/t.php?chapter=3&page=", "2", "", {{34, "3"}}}},
    {"https://h.example/f/t.php?Page_No=4", CounterParts{"https://h.example/f/t.php?Page_No=", "4", ""}},
    {"https://h.example/f/t.php?a=1&amp;p=4", CounterParts{"https://h.example/f/t.php?a=1&amp;p=", "4", ""}},
    {"https://cdn.h.example/i/cover.jpg?w=800&h=600", std::nullopt},
    {"https://h.example/i/cover.jpg?Expires=1700000000&Signature=a1b2", std::nullopt},
    {"https://h.example/gallery/017/", CounterParts{"https://h.example/gallery/", "017", "/"}},
    {"https://h.example/017/photos/", CounterParts{"https://h.example/", "017", "/photos/"}},
};
INSTANTIATE_TEST_SUITE_P(Places, SplitAtCounterTest, testing::ValuesIn(kPlaces));

// Where nothing counts, what was looked at: each run, where it is and why it is none.
TEST(FindCounter, SaysWhatWasLookedAtWhereNothingCounts) {
  const CounterSearch search = FindCounter("https://h.example/v2/cover_1080p.jpg?w=800&sig=x9");
  EXPECT_EQ(search.Parts, std::nullopt);
  EXPECT_EQ(search.FileName, "cover_1080p.jpg");
  const struct {
    std::size_t at;
    const char* digits;
    Place where;
    NotCounted why;
    const char* said;
  } passed[] = {
      {19, "2", Place::Folder, NotCounted::Version, "v2"},
      {27, "1080", Place::FileName, NotCounted::Unit, "1080p"},
      {39, "800", Place::Query, NotCounted::QueryName, "w=800"},
      {48, "9", Place::Query, NotCounted::QueryText, "sig=x9"},
  };
  ASSERT_EQ(search.Passed.size(), std::size(passed));
  for (std::size_t i = 0; i < std::size(passed); ++i) {
    EXPECT_EQ(search.Passed[i],
              (PassedRun{{passed[i].at, passed[i].digits}, passed[i].where, passed[i].why, passed[i].said}));
  }
  EXPECT_EQ(FindCounter("https://h.example/gallery/").FileName, "gallery/");
  EXPECT_TRUE(FindCounter("https://h.example/p/photo.jpg?q=x").Passed.empty());
}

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
    const auto parts = SplitAtCounter(Utf8Text(address));
    if (!parts) continue;
    ASSERT_EQ(parts->Folder.Bytes() + parts->Number.Bytes() + parts->Extension.Bytes(), address);
    const std::string &folder = parts->Folder.Bytes(), &number = parts->Number.Bytes(),
                      &extension = parts->Extension.Bytes();
    ASSERT_FALSE(number.empty()) << address;
    for (const char c : number) ASSERT_TRUE(IsDigit(c)) << address;
    // A digit just before the number is only an escape's.
    if (!folder.empty() && IsDigit(folder.back())) {
      ASSERT_EQ(folder.rfind('%'), folder.size() - 3) << address;
    }
    ASSERT_FALSE(!extension.empty() && IsDigit(extension.front())) << address;
    ASSERT_EQ(folder.find('#'), std::string::npos) << address;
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
