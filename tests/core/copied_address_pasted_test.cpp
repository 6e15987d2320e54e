// The command line's ADDRESS and LAST as people paste them: from a
// browser, a chat, a sentence, Explorer; the address each is taken for,
// the number counted in it and the pastes refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/copied_address.h"
#include "core/errors.h"
#include "core/copied_address.h"

namespace marbelo::test {
namespace {

// The ASCII forms libidn2 gives these hosts (so does Python's "idna"
// codec); any other host is refused in libidn2's words. It keeps what it
// was asked.
class FakeHostAscii final : public HostAscii {
 public:
  Result ToAscii(TextView host) const override {
    asked.emplace_back(host);
    if (host == "пример.испытание") return {"xn--e1afmkfd.xn--80akhbyknj4f", ""};
    if (host == "bücher.example") return {"xn--bcher-kva.example", ""};
    return {std::nullopt, "string contains a disallowed character"};
  }
  mutable std::vector<std::string> asked;
};

std::string Taken(const std::string& pasted) { return TakePastedAddress(pasted, FakeHostAscii()); }

// What people paste, the address taken and where its number is.
struct CountedCase {
  std::string pasted, taken;
  std::string folder, number, extension;
  std::vector<DigitRun> others{};
};

void PrintTo(const CountedCase& c, std::ostream* out) { *out << testing::PrintToString(c.pasted); }

class PastedAndCounted : public testing::TestWithParam<CountedCase> {};

TEST_P(PastedAndCounted, IsTakenAndCutAtTheNumberMeant) {
  const CountedCase& c = GetParam();
  const std::string taken = Taken(c.pasted);
  EXPECT_EQ(taken, c.taken);
  const auto parts = SplitAtCounter(taken);
  ASSERT_TRUE(parts) << taken;
  EXPECT_EQ(parts->Folder, c.folder);
  EXPECT_EQ(parts->Number, c.number);
  EXPECT_EQ(parts->Extension, c.extension);
  EXPECT_EQ(parts->OtherCandidates, c.others);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PastedAndCounted,
    testing::Values(
        CountedCase{"https://h.example/a/track07.mp3\n", "https://h.example/a/track07.mp3", "https://h.example/a/track",
                    "07", ".mp3"},
        CountedCase{" \"https://h.example/p/030.jpg\"", "https://h.example/p/030.jpg", "https://h.example/p/", "030",
                    ".jpg"},
        CountedCase{"<https://h.example/p/030.jpg>.", "https://h.example/p/030.jpg", "https://h.example/p/", "030",
                    ".jpg"},
        CountedCase{"https://h.example/p/IMG_0005@2x.png", "https://h.example/p/IMG_0005@2x.png",
                    "https://h.example/p/IMG_", "0005", "@2x.png"},
        CountedCase{"https://h.example/p/0005-1280x720.jpg", "https://h.example/p/0005-1280x720.jpg",
                    "https://h.example/p/", "0005", "-1280x720.jpg"},
        CountedCase{"https://h.example/forum/topic.php?page=2", "https://h.example/forum/topic.php?page=2",
                    "https://h.example/forum/topic.php?page=", "2", ""},
        CountedCase{"h.example/p/030.jpg", "https://h.example/p/030.jpg", "https://h.example/p/", "030", ".jpg"},
        CountedCase{"localhost:8080/p/1.jpg", "https://localhost:8080/p/1.jpg", "https://localhost:8080/p/", "1",
                    ".jpg"},
        CountedCase{"D:\\Scans\\page_01.tif", "file:///D:/Scans/page_01.tif", "file:///D:/Scans/page_", "01", ".tif"},
        CountedCase{"\\\\nas\\photos\\01.jpg", "file://nas/photos/01.jpg", "file://nas/photos/", "01", ".jpg"},
        CountedCase{"https://пример.испытание/фото/01.jpg", "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg",
                    "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/", "01", ".jpg"},
        CountedCase{"https://h.example/p/IMG_2019_0017.jpg", "https://h.example/p/IMG_2019_0017.jpg",
                    "https://h.example/p/IMG_2019_", "0017", ".jpg", {{24, "2019"}}},
        CountedCase{"https://h.example/p/09.jpg?a=1&amp;b=2", "https://h.example/p/09.jpg?a=1&amp;b=2",
                    "https://h.example/p/", "09", ".jpg?a=1&amp;b=2"},
        CountedCase{"https://h.example/a%2f1.jpg", "https://h.example/a%2f1.jpg", "https://h.example/a%2f", "1",
                    ".jpg"},
        CountedCase{"pics/017.jpg", "pics/017.jpg", "pics/", "017", ".jpg"},
        CountedCase{"\"https://h.example/p/1.jpg", "https://h.example/p/1.jpg", "https://h.example/p/", "1", ".jpg"}));

struct TakenCase {
  std::string pasted, taken;
};

void PrintTo(const TakenCase& c, std::ostream* out) { *out << testing::PrintToString(c.pasted); }

class Pasted : public testing::TestWithParam<TakenCase> {};

TEST_P(Pasted, IsTakenForTheAddressMeant) { EXPECT_EQ(Taken(GetParam().pasted), GetParam().taken); }

// White space around, one pair of wrappers (or a lone one), a sentence's punctuation after.
INSTANTIATE_TEST_SUITE_P(
    AroundTheAddress, Pasted,
    testing::Values(TakenCase{"\u00A0\thttps://h.example/p/1.jpg \r\n\u00A0", "https://h.example/p/1.jpg"},
                    TakenCase{"'https://h.example/p/1.jpg'", "https://h.example/p/1.jpg"},
                    TakenCase{"(https://h.example/p/1.jpg)", "https://h.example/p/1.jpg"},
                    TakenCase{"[https://h.example/p/1.jpg]", "https://h.example/p/1.jpg"},
                    TakenCase{"“https://h.example/p/1.jpg”", "https://h.example/p/1.jpg"},
                    TakenCase{"«https://h.example/p/1.jpg»,", "https://h.example/p/1.jpg"},
                    TakenCase{"( https://h.example/p/1.jpg\n)", "https://h.example/p/1.jpg"},
                    TakenCase{"\"https://h.example/p/1.jpg.\"", "https://h.example/p/1.jpg"},
                    TakenCase{"\"\"https://h.example/p/1.jpg\"\"", "\"https://h.example/p/1.jpg\""},
                    TakenCase{"(a)/1.jpg(b)", "(a)/1.jpg(b)"},
                    TakenCase{"https://h.example/p/1.jpg\"", "https://h.example/p/1.jpg"},
                    TakenCase{"<https://h.example/p/1.jpg", "https://h.example/p/1.jpg"},
                    TakenCase{"https://h.example/p/1.jpg]", "https://h.example/p/1.jpg"},
                    TakenCase{"https://h.example/it's/1.jpg", "https://h.example/it's/1.jpg"},
                    TakenCase{"https://h.example/p/1.jpg;", "https://h.example/p/1.jpg"},
                    TakenCase{"https://h.example/p/1.jpg:", "https://h.example/p/1.jpg"},
                    TakenCase{"https://h.example/p/1.jpg!?", "https://h.example/p/1.jpg"},
                    TakenCase{"https://h.example/p/1.jpg)", "https://h.example/p/1.jpg"},
                    TakenCase{"https://h.example/wiki/Page_(2)", "https://h.example/wiki/Page_(2)"},
                    TakenCase{"(https://h.example/wiki/Page_(2))", "https://h.example/wiki/Page_(2)"},
                    TakenCase{"https://h.example/wiki/Page_(2)).", "https://h.example/wiki/Page_(2)"}));

// Windows paths: "\" as "/", a name's "%" and "#" escaped.
INSTANTIATE_TEST_SUITE_P(
    WindowsPaths, Pasted,
    testing::Values(TakenCase{"d:/Scans/page_01.tif", "file:///d:/Scans/page_01.tif"},
                    TakenCase{"\"C:\\My Scans\\50% #1.tif\"", "file:///C:/My Scans/50%25 %231.tif"},
                    TakenCase{"\\\\bücher.example\\p\\1.jpg", "file://xn--bcher-kva.example/p/1.jpg"}));

// Without a scheme, a host gets "https://"; anything else stays.
INSTANTIATE_TEST_SUITE_P(
    WithoutAScheme, Pasted,
    testing::Values(TakenCase{"192.168.0.5/p/1.jpg", "https://192.168.0.5/p/1.jpg"},
                    TakenCase{"user:pw@h.example/p/1.jpg", "https://user:pw@h.example/p/1.jpg"},
                    TakenCase{"h.example./p/1.jpg", "https://h.example./p/1.jpg"},
                    TakenCase{"пример.испытание/фото/01.jpg", "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg"},
                    TakenCase{"017.jpg", "017.jpg"}, TakenCase{"topic.php?page=2", "topic.php?page=2"},
                    TakenCase{"../pics/017.jpg", "../pics/017.jpg"}, TakenCase{"./017.jpg", "./017.jpg"},
                    TakenCase{"/pics/017.jpg", "/pics/017.jpg"}, TakenCase{"2019.05/01.jpg", "2019.05/01.jpg"},
                    TakenCase{"my pics.example/1.jpg", "my pics.example/1.jpg"},
                    TakenCase{"//h.example/p/1.jpg", "//h.example/p/1.jpg"}));

// A scheme's address stays as written, but for its host.
INSTANTIATE_TEST_SUITE_P(
    WithAScheme, Pasted,
    testing::Values(TakenCase{"HTTPS://Example.COM/p/8.png", "HTTPS://Example.COM/p/8.png"},
                    TakenCase{"ftp://h/pub/01.txt", "ftp://h/pub/01.txt"},
                    TakenCase{"file:///home/u/scan001.tif", "file:///home/u/scan001.tif"},
                    TakenCase{"https://user:пароль@bücher.example:8443/ф/1.jpg?q=ф#ф",
                              "https://user:пароль@xn--bcher-kva.example:8443/ф/1.jpg?q=ф#ф"},
                    TakenCase{"//пример.испытание/1.jpg", "//xn--e1afmkfd.xn--80akhbyknj4f/1.jpg"}));

// Only a host beyond ASCII goes to the conversion: no user name, password or port.
TEST(PastedHost, OnlyTheHostBeyondAsciiIsConverted) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"https://user:пароль@bücher.example:8443/ф/1.jpg", {"bücher.example"}},
      {"https://bücher.example:/1.jpg", {"bücher.example"}},
      {"https://ф@h.example:80/ф/1.jpg?ф#ф", {}},
      {"https://[::1]:8080/1.jpg", {}},
      {"пример.испытание/1.jpg", {"пример.испытание"}},
  };
  for (const auto& [pasted, asked] : cases) {
    const FakeHostAscii hosts;
    TakePastedAddress(pasted, hosts);
    EXPECT_EQ(hosts.asked, asked) << pasted;
  }
}

TEST(PastedAddress, RefusedInTheUsersWords) {
  const std::string noFile = "' names no file: give the address of one file of the series";
  const std::string lineBreak = "the address holds a line break: give one address";
  const std::string empty = "the address is empty: give the address of one file of the series";
  const std::pair<std::string, std::string> cases[] = {
      {"mailto:a@b.example", "the address's scheme 'mailto:" + noFile},
      {"JavaScript:alert(1)", "the address's scheme 'JavaScript:" + noFile},
      {"data:image/png;base64,AAAA", "the address's scheme 'data:" + noFile},
      {"<tel:+15551234>", "the address's scheme 'tel:" + noFile},
      {"about:blank", "the address's scheme 'about:" + noFile},
      {"blob:https://h.example/1f2e", "the address's scheme 'blob:" + noFile},
      {"magnet:?xt=urn:btih:01", "the address's scheme 'magnet:" + noFile},
      {"https://h.example/a\nb/1.jpg", lineBreak},
      {"\"https://h.example/a\r\nb/1.jpg\"", lineBreak},
      {"https://h.example/a\u2028b/1.jpg", lineBreak},
      {"https://h.example/a\u0085b/1.jpg", lineBreak},
      {"https://h.example/a\tb/1.jpg", "the address holds a control character (U+0009): give the address without it"},
      {"https://h.example/a\x1b" "b/1.jpg", "the address holds a control character (U+001B): give the address without it"},
      {"https://h.example/a\u009Bb/1.jpg", "the address holds a control character (U+009B): give the address without it"},
      {" \r\n\u00A0", empty},
      {"\"\"", empty},
      {"(.)", empty},
      {"https://☃.example/1.jpg", "the host '☃.example' is refused by IDNA: string contains a disallowed character"},
      {"h☃.example/1.jpg", "the host 'h☃.example' is refused by IDNA: string contains a disallowed character"},
  };
  for (const auto& [pasted, message] : cases) {
    try {
      const std::string taken = Taken(pasted);
      ADD_FAILURE() << testing::PrintToString(pasted) << " taken as " << taken;
    } catch (const Error& error) {
      EXPECT_EQ(error.Message(), message) << testing::PrintToString(pasted);
    }
  }
}

TEST(TrimPasted, DropsTheWhiteSpaceAroundOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\u00A095\r\n", "95"}, {"95", "95"},      {"9 5", "9 5"}, {"\u00A0\u00A01\u00A0", "1"},
      {"\u00A0", ""},            {"", ""},          {"\xC2", "\xC2"},  // half a no-break space is no blank
      {"\v95", "\v95"},
  };
  for (const auto& [pasted, trimmed] : cases) EXPECT_EQ(TrimPasted(pasted), trimmed) << testing::PrintToString(pasted);
}

}  // namespace
}  // namespace marbelo::test
