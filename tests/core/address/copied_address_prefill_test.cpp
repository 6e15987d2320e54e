#include "core/address/copied_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace marbelo {

void PrintTo(const AddressParts& p, std::ostream* os) {
  *os << "{\"" << p.Folder << "\", \"" << p.FirstNumber << "\", \"" << p.Extension << "\"}";
}

namespace {

struct SplitCase {
  std::string text;
  std::optional<AddressParts> parts;  // nothing: no split
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class SplitCopiedAddressTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCopiedAddressTest, GivesTheExpectedParts) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(SplitCopiedAddress(Cp1251Text(c.text)), c.parts);
}

constexpr auto kNone = std::nullopt;
using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Examples, SplitCopiedAddressTest,
    ::testing::Values(
        SplitCase{"http://www.example.com/pics/017.jpg", AddressParts{"http://www.example.com/pics/", "017", ".jpg"}},
        SplitCase{"http://www.example.com/pics/017", kNone},
        SplitCase{"http://www.example.com/pics/img.017.jpg",
                  AddressParts{"http://www.example.com/pics/", "img", ".017.jpg"}},
        SplitCase{"http://www.example.com/pics/.jpg", AddressParts{"http://www.example.com/pics/", "", ".jpg"}},
        // "http:" must be there exactly, in lower case.
        SplitCase{"HTTP://www.example.com/pics/017.jpg", kNone},
        SplitCase{"Http://www.example.com/pics/017.jpg", kNone},
        SplitCase{"https://www.example.com/pics/017.jpg", kNone},
        SplitCase{"ftp://www.example.com/pics/017.jpg", kNone}, SplitCase{"picture.jpg", kNone},
        SplitCase{"http:", kNone},
        // ... but anywhere, even behind the dot.
        SplitCase{"x/y.z?http:", AddressParts{"x/", "y", ".z?http:"}},
        // No "." after the last "/".
        SplitCase{"http://www.example.com/pics/", kNone}, SplitCase{"http://www.example.com/a.b/017", kNone},
        // The last "/" at position 1; one further on is fine.
        SplitCase{"/http:017.jpg", kNone}, SplitCase{"/a/http:017.jpg", AddressParts{"/a/", "http:017", ".jpg"}},
        SplitCase{"//http:x.y", AddressParts{"//", "http:x", ".y"}},
        // No "/" at all: the first "." of the whole text.
        SplitCase{"http:017.jpg", AddressParts{"", "http:017", ".jpg"}},
        SplitCase{"http:a..b.c", AddressParts{"", "http:a", "..b.c"}},
        // Query strings: dots stay in the extension, a "/" moves the split.
        SplitCase{"http://www.example.com/pics/017.jpg?s=1.5",
                  AddressParts{"http://www.example.com/pics/", "017", ".jpg?s=1.5"}},
        SplitCase{"http://www.example.com/get?f=/a/017.jpg",
                  AddressParts{"http://www.example.com/get?f=/a/", "017", ".jpg"}},
        // Whatever surrounds the address is kept in place.
        SplitCase{"see http://www.example.com/pics/017.jpg",
                  AddressParts{"see http://www.example.com/pics/", "017", ".jpg"}},
        SplitCase{" http://www.example.com/pics/017.jpg ",
                  AddressParts{" http://www.example.com/pics/", "017", ".jpg "}},
        SplitCase{"http://h/\xF4\xEE\xF2\xEE/017.jpg\0x"s,
                  AddressParts{"http://h/\xF4\xEE\xF2\xEE/", "017", Cp1251Text(".jpg\0x"s)}},
        SplitCase{"http://www.example.com/pics/017.", AddressParts{"http://www.example.com/pics/", "017", "."}},
        // A host without a path splits at the host's first dot.
        SplitCase{"http://www.example.com", AddressParts{"http://", "www", ".example.com"}}, SplitCase{"", kNone}));

// Random texts made mostly of the characters that matter, so that every kind
// of outcome comes up often.
std::string RandomText(std::mt19937& rng) {
  static const std::string kPieces[] = {"/", "/", ".", ".", "http:", "http:", " ", "\t", "7", "h", "ttp:", "HTTP:"};
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces));  // one past: a random byte
  std::uniform_int_distribution<int> byte(0, 255);
  std::string text;
  for (int n = length(rng); n > 0; --n) {
    const std::size_t k = piece(rng);
    text += k < std::size(kPieces) ? kPieces[k] : std::string(1, static_cast<char>(byte(rng)));
  }
  return text;
}

TEST(SplitCopiedAddressProperty, PartsRebuildTheTextAndSplitOnlyWhenTheyShould) {
  std::mt19937 rng(20240517);
  int splits = 0, noHttp = 0, noDot = 0, slashFirst = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(rng);
    SCOPED_TRACE("text: \"" + text + "\"");

    const std::size_t lastSlash = text.rfind('/');
    const std::size_t nameStart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    const bool hasHttp = text.find("http:") != std::string::npos;
    const bool hasDot = text.find('.', nameStart) != std::string::npos;
    const bool slashAtFirst = lastSlash == 0;
    const bool shouldSplit = hasHttp && hasDot && !slashAtFirst;
    if (shouldSplit)
      ++splits;
    else if (!hasHttp)
      ++noHttp;
    else if (!hasDot)
      ++noDot;
    else
      ++slashFirst;

    const std::optional<AddressParts> parts = SplitCopiedAddress(Cp1251Text(text));
    ASSERT_EQ(parts.has_value(), shouldSplit);
    if (!parts) continue;
    const std::string &folder = parts->Folder.Bytes(), &number = parts->FirstNumber.Bytes(),
                      &extension = parts->Extension.Bytes();
    // Together these leave exactly one way to cut the text.
    EXPECT_EQ(folder + number + extension, text);
    EXPECT_EQ(number.find_first_of("/."), std::string::npos);
    EXPECT_EQ(extension.find('/'), std::string::npos);
    ASSERT_FALSE(extension.empty());
    EXPECT_EQ(extension.front(), '.');
    EXPECT_TRUE(folder.empty() || folder.back() == '/');
  }
  // The generator must reach every branch, or the check above proves little.
  EXPECT_GT(splits, 100);
  EXPECT_GT(noHttp, 100);
  EXPECT_GT(noDot, 100);
  EXPECT_GT(slashFirst, 10);
}

}  // namespace
}  // namespace marbelo
