// The command line's ADDRESS and LAST as people paste them: from a
// browser, a chat, a sentence, Explorer; the address each is taken for,
// the number counted in it and the pastes refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/address/copied_address.h"
#include "core/errors.h"
#include "core/address/unicode_properties.h"
#include "tests/support/unicode_data.h"

namespace marbelo::test {
namespace {

// The ASCII forms libidn2 gives these hosts (so does Python's "idna"
// codec); any other host is refused in libidn2's words. It keeps what it
// was asked.
class FakeHostAscii final : public HostAscii {
 public:
  Result ToAscii(const Utf8Text& text) const override {
    const TextView host = text.Bytes();
    asked.emplace_back(host);
    if (host == "пример.испытание") return {"xn--e1afmkfd.xn--80akhbyknj4f", ""};
    if (host == "bücher.example") return {"xn--bcher-kva.example", ""};
    return {std::nullopt, "string contains a disallowed character"};
  }
  mutable std::vector<std::string> asked;
};

std::string Taken(const std::string& pasted) { return TakePastedAddress(Utf8Text(pasted), FakeHostAscii()).Bytes(); }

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
  const auto parts = SplitAtCounter(Utf8Text(taken));
  ASSERT_TRUE(parts) << taken;
  EXPECT_EQ(parts->Folder.Bytes(), c.folder);
  EXPECT_EQ(parts->Number.Bytes(), c.number);
  EXPECT_EQ(parts->Extension.Bytes(), c.extension);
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
        // localhost and a numeric host get http://, as curl, wget and browsers give them.
        // A port has at most five digits: a host's up to 65535, anything longer no host.
        CountedCase{"localhost:65535/p/1.jpg", "http://localhost:65535/p/1.jpg", "http://localhost:65535/p/", "1",
                    ".jpg"},
        CountedCase{"localhost:8080/p/1.jpg", "http://localhost:8080/p/1.jpg", "http://localhost:8080/p/", "1", ".jpg"},
        CountedCase{"D:\\Scans\\page_01.tif", "file:///D:/Scans/page_01.tif", "file:///D:/Scans/page_", "01", ".tif"},
        CountedCase{"\\\\nas\\photos\\01.jpg", "file://nas/photos/01.jpg", "file://nas/photos/", "01", ".jpg"},
        CountedCase{"https://пример.испытание/фото/01.jpg", "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg",
                    "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/", "01", ".jpg"},
        CountedCase{"https://h.example/p/IMG_2019_0017.jpg",
                    "https://h.example/p/IMG_2019_0017.jpg",
                    "https://h.example/p/IMG_2019_",
                    "0017",
                    ".jpg",
                    {{24, "2019"}}},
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
                    TakenCase{"\"\"https://h.example/p/1.jpg\"\"", "https://h.example/p/1.jpg"},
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
    testing::Values(TakenCase{"192.168.0.5/p/1.jpg", "http://192.168.0.5/p/1.jpg"},
                    TakenCase{"user:pw@h.example/p/1.jpg", "https://user:pw@h.example/p/1.jpg"},
                    TakenCase{"h.example./p/1.jpg", "https://h.example./p/1.jpg"},
                    TakenCase{"пример.испытание/фото/01.jpg", "https://xn--e1afmkfd.xn--80akhbyknj4f/фото/01.jpg"},
                    TakenCase{"017.jpg", "017.jpg"}, TakenCase{"topic.php?page=2", "topic.php?page=2"},
                    TakenCase{"../pics/017.jpg", "../pics/017.jpg"}, TakenCase{"./017.jpg", "./017.jpg"},
                    TakenCase{"/pics/017.jpg", "/pics/017.jpg"}, TakenCase{"2019.05/01.jpg", "2019.05/01.jpg"},
                    TakenCase{"my pics.example/1.jpg", "https://pics.example/1.jpg"},
                    TakenCase{"//h.example/p/1.jpg", "https://h.example/p/1.jpg"}));

// A scheme's address stays as written, but for its host.
INSTANTIATE_TEST_SUITE_P(WithAScheme, Pasted,
                         testing::Values(TakenCase{"HTTPS://Example.COM/p/8.png", "HTTPS://Example.COM/p/8.png"},
                                         TakenCase{"ftp://h/pub/01.txt", "ftp://h/pub/01.txt"},
                                         TakenCase{"file:///home/u/scan001.tif", "file:///home/u/scan001.tif"},
                                         TakenCase{"https://user:пароль@bücher.example:8443/ф/1.jpg?q=ф#ф",
                                                   "https://user:пароль@xn--bcher-kva.example:8443/ф/1.jpg?q=ф#ф"},
                                         TakenCase{"//пример.испытание/1.jpg",
                                                   "https://xn--e1afmkfd.xn--80akhbyknj4f/1.jpg"}));

// Only a host beyond ASCII goes to the conversion: no user name, password or port.
TEST(PastedHost, OnlyTheHostBeyondAsciiIsConverted) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"https://user:пароль@bücher.example:8443/ф/1.jpg", {"bücher.example"}},
      {"https://bücher.example:/1.jpg", {"bücher.example"}},
      {"https://ф@h.example:80/ф/1.jpg?ф#ф", {}},
      {"https://[::1]:8080/1.jpg", {}},
      {"пример.испытание/1.jpg", {"пример.испытание"}},
      // What IDNA maps in a host is its own: a soft hyphen, an ideographic full stop.
      {"https://h.exa\u00ADmple/p/1.jpg", {"h.exa\u00ADmple"}},
      {"https://h\u3002example/p/1.jpg\u3002", {"h\u3002example"}},
  };
  for (const auto& [pasted, asked] : cases) {
    const FakeHostAscii hosts;
    try {
      TakePastedAddress(Utf8Text(pasted), hosts);
    } catch (const Error&) {  // the fake's refusal of a host it does not know
    }
    EXPECT_EQ(hosts.asked, asked) << pasted;
  }
}

// The one address in a text as it is pasted from a page, a chat, a forum,
// a document or a mail: the markup around it gives the address it carries.
INSTANTIATE_TEST_SUITE_P(
    InMarkup, Pasted,
    testing::Values(TakenCase{"[photo](https://h.example/p/017.jpg)", "https://h.example/p/017.jpg"},
                    TakenCase{"![017](https://h.example/p/017.jpg \"Photo 17\")", "https://h.example/p/017.jpg"},
                    TakenCase{"[https://h.example/p/017.jpg](https://h.example/p/017.jpg)",
                              "https://h.example/p/017.jpg"},
                    TakenCase{"[pics/017.jpg](pics/017.jpg)", "pics/017.jpg"},
                    TakenCase{"<a href=\"https://h.example/p/017.jpg\">017</a>", "https://h.example/p/017.jpg"},
                    TakenCase{"<a href='https://h.example/p/017.jpg'>https://h.example/p/017.jpg</a>",
                              "https://h.example/p/017.jpg"},
                    TakenCase{"<IMG SRC=/p/017.jpg alt=017>", "/p/017.jpg"},
                    TakenCase{"href=\"../p/017.jpg\"", "../p/017.jpg"},
                    TakenCase{"<https://h.example/p/017.jpg|photo 17>", "https://h.example/p/017.jpg"},
                    TakenCase{"[url=https://h.example/p/017.jpg]Photo 17[/url]", "https://h.example/p/017.jpg"},
                    TakenCase{"[img]https://h.example/p/017.jpg[/img]", "https://h.example/p/017.jpg"},
                    TakenCase{"[https://h.example/p/017.jpg Photo 17]", "https://h.example/p/017.jpg"},
                    TakenCase{"`https://h.example/p/017.jpg`", "https://h.example/p/017.jpg"},
                    TakenCase{"**https://h.example/p/017.jpg**", "https://h.example/p/017.jpg"},
                    TakenCase{"_https://h.example/p/017.jpg_", "https://h.example/p/017.jpg"},
                    TakenCase{"> > https://h.example/p/017.jpg\n", "https://h.example/p/017.jpg"},
                    TakenCase{"Photos: https://h.example/p/017.jpg (the first of 20)", "https://h.example/p/017.jpg"},
                    TakenCase{"Фото:https://h.example/p/017.jpg", "https://h.example/p/017.jpg"},
                    TakenCase{"{\"src\":\"https:\\/\\/h.example\\/p\\/017.jpg\"}", "https://h.example/p/017.jpg"},
                    TakenCase{"see h.example/p/017.jpg, please", "https://h.example/p/017.jpg"},
                    TakenCase{"网址：https://h.example/p/017.jpg。谢谢！", "https://h.example/p/017.jpg"},
                    TakenCase{"写真：h.example/p/017.jpg、その次", "https://h.example/p/017.jpg"},
                    TakenCase{"<a href=\"#top\">https://h.example/p/017.jpg</a>", "https://h.example/p/017.jpg"},
                    TakenCase{"mailto:me@h.example https://h.example/p/017.jpg", "https://h.example/p/017.jpg"},
                    // A blank goes on with the address where the path goes on after it.
                    TakenCase{"https://h.example/my pics/017.jpg", "https://h.example/my pics/017.jpg"},
                    TakenCase{"https://h.example/p/017.jpg and more/text", "https://h.example/p/017.jpg"}));

// Hosts as clients take them.
INSTANTIATE_TEST_SUITE_P(Hosts, Pasted,
                         testing::Values(TakenCase{"[::1]:8080/p/1.jpg", "http://[::1]:8080/p/1.jpg"},
                                         TakenCase{"LocalHost/p/1.jpg", "http://LocalHost/p/1.jpg"},
                                         TakenCase{"1.2.3/p/1.jpg", "1.2.3/p/1.jpg"},
                                         TakenCase{"https://h.example\\p\\017.jpg", "https://h.example/p/017.jpg"},
                                         TakenCase{"https:\\\\h.example\\p\\017.jpg", "https://h.example/p/017.jpg"},
                                         TakenCase{"h.example\\p\\017.jpg?a=\\", "https://h.example/p/017.jpg?a=\\"},
                                         TakenCase{"smb://nas\\p\\1.jpg", "smb://nas\\p\\1.jpg"}));

// Windows's own path forms, and a relative path's "\".
INSTANTIATE_TEST_SUITE_P(
    WindowsForms, Pasted,
    testing::Values(TakenCase{"\\\\?\\C:\\Users\\me\\IMG_0017.jpg", "file:///C:/Users/me/IMG_0017.jpg"},
                    TakenCase{"\\\\?\\UNC\\nas\\photos\\01.jpg", "file://nas/photos/01.jpg"},
                    TakenCase{"\\\\.\\D:\\01.jpg", "file:///D:/01.jpg"}, TakenCase{"pics\\017.jpg", "pics/017.jpg"},
                    TakenCase{"..\\pics\\50%.jpg", "../pics/50%25.jpg"},
                    TakenCase{"C:\\My Scans\\page 01.tif is the first", "file:///C:/My Scans/page 01.tif"},
                    TakenCase{"«C:\\Фото\\(2019)\\01.jpg»", "file:///C:/Фото/(2019)/01.jpg"}));

// An address a redirect carries in its query is the address taken.
INSTANTIATE_TEST_SUITE_P(
    Carried, Pasted,
    testing::Values(
        TakenCase{"https://www.google.com/url?sa=t&url=https%3A%2F%2Fh.example%2Fp%2F017.jpg&usg=AOvVaw1",
                  "https://h.example/p/017.jpg"},
        TakenCase{"https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fh.example%2Fp%2F017.jpg&data=05",
                  "https://h.example/p/017.jpg"},
        TakenCase{"https://www.google.com/url?q=https://h.example/p/017.jpg&sa=D", "https://h.example/p/017.jpg"},
        // The address around names a numbered file of its own: it is the address.
        TakenCase{"https://h.example/p/017.jpg?from=https%3A%2F%2Fother.example%2F",
                  "https://h.example/p/017.jpg?from=https%3A%2F%2Fother.example%2F"}));

TEST(PastedAddress, SaysWhichRedirectCarriedIt) {
  const PastedAddress pasted =
      ReadPastedAddress("https://l.h.example/l.php?u=https%3A%2F%2Fh.example%2Fp%2F1.jpg", FakeHostAscii());
  EXPECT_EQ(pasted, (PastedAddress{"https://h.example/p/1.jpg",
                                   "https://l.h.example/l.php?u=https%3A%2F%2Fh.example%2Fp%2F1.jpg"}));
  EXPECT_EQ(ReadPastedAddress("https://h.example/p/1.jpg", FakeHostAscii()).CarriedBy, std::nullopt);
}

// Every character Unicode lists as white space or as default-ignorable
// goes from around the address; one inside its path is refused by its code point.
TEST(PastedAddress, LosesTheInvisibleCharactersAroundItAndRefusesThemInside) {
  const std::string address = "https://h.example/p/017.jpg";
  int codes = 0;
  for (const auto& [file, property] : {std::pair{"PropList.txt", "White_Space"},
                                       std::pair{"DerivedCoreProperties.txt", "Default_Ignorable_Code_Point"}}) {
    for (const UcdRange& range : UcdPropertyRanges(file, property)) {
      for (char32_t c = range.First; c <= range.Last; ++c, ++codes) {
        const std::string invisible = Utf8Of(c);
        ASSERT_EQ(Taken(invisible + address + invisible), address) << std::hex << static_cast<unsigned long>(c);
        ASSERT_EQ(Taken(invisible + "h.example/p/017.jpg" + invisible), address);
        if (std::string(property) != "Default_Ignorable_Code_Point") continue;
        try {
          Taken("https://h.example/p/01" + invisible + "7.jpg");
          ADD_FAILURE() << std::hex << static_cast<unsigned long>(c) << " taken inside";
        } catch (const Error& error) {
          char name[16];
          std::snprintf(name, sizeof name, c > 0xFFFF ? "U+%05lX" : "U+%04lX", static_cast<unsigned long>(c));
          ASSERT_EQ(error.Message(), std::string("the address holds an invisible character (") + name +
                                         ") after 'https://h.example/p/01': give the address without it");
        }
      }
    }
  }
  EXPECT_GT(codes, 4000);  // the files were read
}

// The brackets of every script (Bidi_Paired_Bracket) wrap an address as
// "(…)" does, and stay where they pair inside it; the other punctuation
// beyond ASCII (quotes, full stops, ellipses: Pi, Pf, Po) is the
// sentence's, before or after it, but for IDNA's label separators in a host.
TEST(PastedAddress, LosesEveryScriptsWrappersAndPunctuation) {
  const std::string address = "https://h.example/p/017.jpg";
  for (const UcdBracket& bracket : UcdBrackets()) {
    if (!bracket.Opens) continue;
    const std::string open = Utf8Of(bracket.Code), close = Utf8Of(bracket.Pair);
    ASSERT_EQ(Taken(open + address + close), address) << open;
    ASSERT_EQ(Taken(open + "h.example/p/017.jpg" + close + "."), address) << open;
    ASSERT_EQ(Taken(address + close), address) << close;
    if (bracket.Code == '[') continue;  // past the host, no address holds "[" (RFC 3986)
    const std::string inside = "https://h.example/p/a" + open + "1" + close + "/017.jpg";
    ASSERT_EQ(Taken(inside), inside) << open;
  }
  for (const char* category : {"Pi", "Pf", "Po"}) {
    for (const UcdRange& range : UcdCategoryRanges(category)) {
      for (char32_t c = std::max<char32_t>(range.First, 0x80); c <= range.Last; ++c) {
        const std::string mark = Utf8Of(c);
        ASSERT_EQ(Taken(mark + address + mark), address) << std::hex << static_cast<unsigned long>(c);
        ASSERT_EQ(Taken(mark + "h.example/p/017.jpg" + mark + mark), address)
            << std::hex << static_cast<unsigned long>(c);
      }
    }
  }
}

// Two different addresses are refused by name; one found twice is one.
TEST(PastedAddress, ManyAddressesAreRefused) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://h.example/p/1.jpg https://h.example/q/1.jpg",
       "the text holds 2 addresses ('https://h.example/p/1.jpg', 'https://h.example/q/1.jpg'): give one"},
      {"<a href=\"https://h.example/p/1.jpg\"><img src=\"https://h.example/t/1.jpg\"></a>\n",
       "the text holds 2 addresses ('https://h.example/p/1.jpg', 'https://h.example/t/1.jpg'): give one"},
      {"see pics/1.jpg or pics/2.jpg", "the text holds 2 addresses ('pics/1.jpg', 'pics/2.jpg'): give one"},
      {"https://h.example/r?a=https%3A%2F%2Fh.example%2F1.jpg&b=https%3A%2F%2Fh.example%2F2.jpg",
       "the address 'https://h.example/r?a=https%3A%2F%2Fh.example%2F1.jpg&b=https%3A%2F%2Fh.example%2F2.jpg' carries "
       "2 "
       "addresses in its query ('https://h.example/1.jpg', 'https://h.example/2.jpg'): give one"},
      {"the photos are on the server", "the text holds no address: give the address of one file of the series"},
      {"hxxps://h.example/p/1.jpg",
       "the address 'hxxps://h.example/p/1.jpg' is defanged, written so that no one opens it by mistake: write it as "
       "it is meant ('https://h.example/p/1.jpg') to fetch its series"},
      {"see hXXp[:]//h[.]example(.)org/p/1.jpg now",
       "the address 'hXXp[:]//h[.]example(.)org/p/1.jpg' is defanged, written so that no one opens it by mistake: "
       "write it as it is meant ('http://h.example.org/p/1.jpg') to fetch its series"},
      {"\\\\?\\Volume{1}\\01.jpg",
       "the path '\\\\?\\Volume{1}\\01.jpg' names a device or a volume, which no file: address reaches: give its "
       "drive or share path (C:\\…, \\\\host\\share\\…)"},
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
      {"https://h.example/a\x1b"
       "b/1.jpg",
       "the address holds a control character (U+001B): give the address without it"},
      {"https://h.example/a\u009Bb/1.jpg",
       "the address holds a control character (U+009B): give the address without it"},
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

// Every control character (General_Category Cc, DEL and the C1 ones among
// them) inside an address is refused, never taken into it; a line break
// with its own words.
TEST(PastedAddress, EveryControlCharacterInsideIsRefused) {
  int controls = 0;
  for (const test::UcdRange& range : test::UcdCategoryRanges("Cc")) {
    for (char32_t code = range.First; code <= range.Last; ++code, ++controls) {
      const std::string pasted = "https://h.example/p/0" + test::Utf8Of(code) + "1.jpg";
      try {
        const std::string taken = Taken(pasted);
        EXPECT_EQ(taken.find(test::Utf8Of(code)), std::string::npos)
            << "U+" << std::hex << static_cast<unsigned>(code) << " taken";
      } catch (const Error&) {
      }
    }
  }
  EXPECT_EQ(controls, 65);  // U+0000-001F and U+007F-009F, as the database has them
}

TEST(TrimPasted, DropsTheWhiteSpaceAroundOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {" \t\u00A095\r\n", "95"},
      {"95", "95"},
      {"9 5", "9 5"},
      {"\u00A0\u00A01\u00A0", "1"},
      {"\u00A0", ""},
      {"", ""},
      {"\xC2", "\xC2"},  // half a no-break space is no blank
      {"\v95", "95"},    // VT is White_Space
  };
  for (const auto& [pasted, trimmed] : cases) EXPECT_EQ(TrimPasted(pasted), trimmed) << testing::PrintToString(pasted);
}

}  // namespace
}  // namespace marbelo::test
