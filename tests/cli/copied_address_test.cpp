// The address a user copies from a browser: where its number is, what it
// gives (folder, number, extension, width), and the list it makes, both in
// process and from the program itself; the addresses it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "cli/arguments.h"
#include "cli/command_line_page.h"
#include "cli/system_services.h"
#include "core/errors.h"
#include "test_text.h"
#include "tests/support/unicode_data.h"
#ifdef _WIN32
#include "win32/system_host_ascii.h"
#endif

namespace marbelo::test {
namespace {

Utf8PageRequest Resolve(const std::vector<std::string>& arguments) {
  return cli::ResolvePage(std::get<cli::RunRequest>(cli::ParseArguments(NativeArguments(arguments))),
                          cli::SystemHostAscii())
      .Request;
}

struct CopiedCase {
  std::vector<std::string> arguments;
  std::string folder, number, extension;
  std::size_t width;
  std::string firstLine, lastLine;  // of --list
  std::string note = "";            // on standard error
};

const CopiedCase kCopied[] = {
    {{"https://example.com/pics/017.jpg", "20"},
     "https://example.com/pics/",
     "017",
     ".jpg",
     3,
     "https://example.com/pics/017.jpg",
     "https://example.com/pics/020.jpg"},
    {{"http://example.com/pics/017.jpg", "95"},
     "http://example.com/pics/",
     "017",
     ".jpg",
     3,
     "http://example.com/pics/017.jpg",
     "http://example.com/pics/095.jpg"},
    {{"HTTPS://Example.COM/p/8.png", "11"},
     "HTTPS://Example.COM/p/",
     "8",
     ".png",
     1,
     "HTTPS://Example.COM/p/8.png",
     "HTTPS://Example.COM/p/11.png"},
    {{"http://h/p/IMG_0017.jpg", "20"},
     "http://h/p/IMG_",
     "0017",
     ".jpg",
     4,
     "http://h/p/IMG_0017.jpg",
     "http://h/p/IMG_0020.jpg"},
    {{"http://h/p/017", "20"}, "http://h/p/", "017", "", 3, "http://h/p/017", "http://h/p/020"},
    {{"http://h/p/page-017", "18"}, "http://h/p/page-", "017", "", 3, "http://h/p/page-017", "http://h/p/page-018"},
    // A query or a fragment: its digits are no counter, and it stays after the number.
    {{"http://h/p/017.jpg?s=1.5", "18"},
     "http://h/p/",
     "017",
     ".jpg?s=1.5",
     3,
     "http://h/p/017.jpg?s=1.5",
     "http://h/p/018.jpg?s=1.5"},
    {{"http://h/p/017.jpg#top9", "18"},
     "http://h/p/",
     "017",
     ".jpg#top9",
     3,
     "http://h/p/017.jpg#top9",
     "http://h/p/018.jpg#top9"},
    // Digits in a folder and none in the name: the folder's are the last in the path.
    {{"http://h/2019/photo.jpg", "2020"},
     "http://h/",
     "2019",
     "/photo.jpg",
     1,
     "http://h/2019/photo.jpg",
     "http://h/2020/photo.jpg"},
    // Several runs in the name: the last.
    {{"http://h/p/IMG_2019_0017.jpg", "18"},
     "http://h/p/IMG_2019_",
     "0017",
     ".jpg",
     4,
     "http://h/p/IMG_2019_0017.jpg",
     "http://h/p/IMG_2019_0018.jpg",
     "marbelo-page: counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in --glob "
     "'http://h/p/IMG_[2019-LAST]_0017.jpg'\n"},
    // The host's and the port's digits are no counter; no leading zero, no width.
    {{"http://192.168.0.5:8080/p/7.png", "10"},
     "http://192.168.0.5:8080/p/",
     "7",
     ".png",
     1,
     "http://192.168.0.5:8080/p/7.png",
     "http://192.168.0.5:8080/p/10.png"},
    {{"http://h/p/0.png", "2"}, "http://h/p/", "0", ".png", 1, "http://h/p/0.png", "http://h/p/2.png"},
    // The hex digits of an escape are part of the text around the number.
    {{"http://h/p/017-%D1%84.jpg", "18"},
     "http://h/p/",
     "017",
     "-%D1%84.jpg",
     3,
     "http://h/p/017-%D1%84.jpg",
     "http://h/p/018-%D1%84.jpg"},
    {{"ftp://h/pub/01.txt", "3"}, "ftp://h/pub/", "01", ".txt", 2, "ftp://h/pub/01.txt", "ftp://h/pub/03.txt"},
    {{"file:///home/u/scan001.tif", "2"},
     "file:///home/u/scan",
     "001",
     ".tif",
     3,
     "file:///home/u/scan001.tif",
     "file:///home/u/scan002.tif"},
    // What may not stand in an address is encoded, in UTF-8: "фото", a blank.
    {{"http://h/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/my pics/017.jpg", "18"},
     "http://h/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/my pics/",
     "017",
     ".jpg",
     3,
     "http://h/%D1%84%D0%BE%D1%82%D0%BE/my%20pics/017.jpg",
     "http://h/%D1%84%D0%BE%D1%82%D0%BE/my%20pics/018.jpg"},
    // The options win over the address's parts and its width.
    {{"--first", "5", "--ext", ".png", "http://h/p/017.jpg", "6"},
     "http://h/p/",
     "5",
     ".png",
     3,
     "http://h/p/005.png",
     "http://h/p/006.png"},
    {{"--width", "2", "http://h/p/017.jpg", "18"},
     "http://h/p/",
     "017",
     ".jpg",
     2,
     "http://h/p/17.jpg",
     "http://h/p/18.jpg"},
    {{"--zeros", "#", "--folder", "x/", "http://h/p/017.jpg", "18"}, "x/", "017", ".jpg", 1, "x/17.jpg", "x/18.jpg"},
    // Without an address: the window's starting values.
    {{"2"}, "", "0", "", 1, "0", "2"},
    // As pasted from a clipboard, a chat or a terminal: the white space, one pair of wrappers and the
    // sentence's punctuation around it go.
    {{"https://h.example/a/track07.mp3\n", " 12\r\n"},
     "https://h.example/a/track",
     "07",
     ".mp3",
     2,
     "https://h.example/a/track07.mp3",
     "https://h.example/a/track12.mp3"},
    {{" \"https://h.example/p/030.jpg\"", "31"},
     "https://h.example/p/",
     "030",
     ".jpg",
     3,
     "https://h.example/p/030.jpg",
     "https://h.example/p/031.jpg"},
    {{"<https://h.example/p/030.jpg>.", "31"},
     "https://h.example/p/",
     "030",
     ".jpg",
     3,
     "https://h.example/p/030.jpg",
     "https://h.example/p/031.jpg"},
    // The number a person means: not the extension's, a density's or a size's digits.
    {{"https://h.example/p/IMG_0005@2x.png", "9"},
     "https://h.example/p/IMG_",
     "0005",
     "@2x.png",
     4,
     "https://h.example/p/IMG_0005@2x.png",
     "https://h.example/p/IMG_0009@2x.png"},
    {{"https://h.example/p/0005-1280x720.jpg", "9"},
     "https://h.example/p/",
     "0005",
     "-1280x720.jpg",
     4,
     "https://h.example/p/0005-1280x720.jpg",
     "https://h.example/p/0009-1280x720.jpg"},
    {{"https://h.example/forum/topic.php?page=2", "40"},
     "https://h.example/forum/topic.php?page=",
     "2",
     "",
     1,
     "https://h.example/forum/topic.php?page=2",
     "https://h.example/forum/topic.php?page=40"},
    {{"https://h.example/a%2f1.jpg", "3"},
     "https://h.example/a%2f",
     "1",
     ".jpg",
     1,
     "https://h.example/a%2f1.jpg",
     "https://h.example/a%2f3.jpg"},
    {{"https://h.example/p/%e2%80%93-7.jpg", "8"},
     "https://h.example/p/%e2%80%93-",
     "7",
     ".jpg",
     1,
     "https://h.example/p/%e2%80%93-7.jpg",
     "https://h.example/p/%e2%80%93-8.jpg"},
    // Numbers as large as --glob counts.
    {{"https://h.example/p/1600000000000.jpg", "1600000000009"},
     "https://h.example/p/",
     "1600000000000",
     ".jpg",
     1,
     "https://h.example/p/1600000000000.jpg",
     "https://h.example/p/1600000000009.jpg"},
    // A pasted "&amp;" stays as typed.
    {{"https://h.example/p/09.jpg?a=1&amp;b=2", "12"},
     "https://h.example/p/",
     "09",
     ".jpg?a=1&amp;b=2",
     2,
     "https://h.example/p/09.jpg?a=1&amp;b=2",
     "https://h.example/p/12.jpg?a=1&amp;b=2"},
    // Hosts as clients look them up; the path percent-encoded.
    {{"https://"
      "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80."
      "\xD0\xB8\xD1\x81\xD0\xBF\xD1\x8B\xD1\x82\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xB5/"
      "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/01.jpg",
      "5"},
     "https://xn--e1afmkfd.xn--80akhbyknj4f/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/",
     "01",
     ".jpg",
     2,
     "https://xn--e1afmkfd.xn--80akhbyknj4f/%D1%84%D0%BE%D1%82%D0%BE/01.jpg",
     "https://xn--e1afmkfd.xn--80akhbyknj4f/%D1%84%D0%BE%D1%82%D0%BE/05.jpg"},
    // Paths of Windows and bare hosts as the addresses they are.
    {{"D:\\Scans\\page_01.tif", "9"},
     "file:///D:/Scans/page_",
     "01",
     ".tif",
     2,
     "file:///D:/Scans/page_01.tif",
     "file:///D:/Scans/page_09.tif"},
    {{"\\\\nas\\photos\\01.jpg", "9"},
     "file://nas/photos/",
     "01",
     ".jpg",
     2,
     "file://nas/photos/01.jpg",
     "file://nas/photos/09.jpg"},
    {{"h.example/p/030.jpg", "40"},
     "https://h.example/p/",
     "030",
     ".jpg",
     3,
     "https://h.example/p/030.jpg",
     "https://h.example/p/040.jpg"},
    {{"pics/017.jpg", "18"}, "pics/", "017", ".jpg", 3, "pics/017.jpg", "pics/018.jpg"},
    // A last number of 0: one link, by either rules of numbers.
    {{"http://h/p/0.png", "0"}, "http://h/p/", "0", ".png", 1, "http://h/p/0.png", "http://h/p/0.png"},
    {{"--folder", "x/", "0"}, "x/", "0", "", 1, "x/0", "x/0"},
};

void PrintTo(const CopiedCase& c, std::ostream* out) { *out << testing::PrintToString(c.arguments); }

class CopiedAddress : public testing::TestWithParam<CopiedCase> {};

TEST_P(CopiedAddress, GivesItsPartsAndItsWidth) {
  const CopiedCase& c = GetParam();
  const Utf8PageRequest request = Resolve(c.arguments);
  EXPECT_EQ(request.Folder.Bytes(), c.folder);
  EXPECT_EQ(request.First.Bytes(), c.number);
  EXPECT_EQ(request.Extension.Bytes(), c.extension);
  EXPECT_EQ(NumberTextsOf(request).PadWidth, c.width);
}

TEST_P(CopiedAddress, ListsFromItsNumberToTheLast) {
  const CopiedCase& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.begin(), "--list");
  ScratchFolder folder;
  const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
  ASSERT_EQ(outcome.ExitCode, 0) << outcome.Err;
  EXPECT_EQ(outcome.Err, c.note);
  ASSERT_TRUE(outcome.Out.ends_with("\n"));
  const std::string lines = outcome.Out.substr(0, outcome.Out.size() - 1);
  EXPECT_EQ(lines.substr(0, lines.find('\n')), c.firstLine);
  EXPECT_EQ(lines.substr(lines.rfind('\n') + 1), c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(Table, CopiedAddress, testing::ValuesIn(kCopied));

// --- Pasted texts ------------------------------------------------------------

// A text as people paste it, with LAST: the address taken and the first and
// last lines of its --list (or of its page's links), or the refusal; what
// standard error says. Each principle of the reading has its rows.
struct PastedCase {
  std::string principle;
  std::vector<std::string> arguments;
  std::string taken;                // the address taken; empty where the run is refused
  std::string firstLine, lastLine;  // of --list, or of the page's links
  std::string err = "";             // standard error, without the "marbelo-page: " of each line
  int exitCode = 0;
  bool page = false;
};

void PrintTo(const PastedCase& c, std::ostream* out) {
  *out << c.principle << " " << testing::PrintToString(c.arguments);
}

// The lines standard error has, each after the program's name.
std::string Said(const std::string& lines) {
  std::string out;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    out += "marbelo-page: " + lines.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

// The characters of a property by the database's ranges: the first of each, and the last of each.
std::pair<std::string, std::string> RangeEnds(const std::vector<UcdRange>& ranges) {
  std::pair<std::string, std::string> ends;
  for (const UcdRange& range : ranges) {
    ends.first += Utf8Of(range.First);
    ends.second += Utf8Of(range.Last);
  }
  return ends;
}

std::vector<PastedCase> PastedCases() {
  const std::string address = "https://example.com/p/017.jpg";
  const std::string first = "https://example.com/p/017.jpg", last = "https://example.com/p/020.jpg";
  std::vector<PastedCase> cases = {
      // Markup gives the address it carries; two addresses are refused; one shown twice is one.
      {"markup", {"[photo](https://example.com/p/017.jpg)", "20"}, address, first, last},
      {"markup",
       {"<a href=\"https://example.com/p/017.jpg\">https://example.com/p/017.jpg</a>", "20"},
       address,
       first,
       last},
      {"markup", {"[url=https://example.com/p/017.jpg]Photo 17[/url]", "20"}, address, first, last},
      {"markup", {"<img src=\"pics/017.jpg\" alt=\"Photo 17\">", "20"}, "pics/017.jpg", "pics/017.jpg", "pics/020.jpg"},
      {"markup",
       {"<https://example.com/p/017.jpg|photo> **Photos:** `https://example.com/p/017.jpg`", "20"},
       address,
       first,
       last},
      {"markup", {"{\"src\": \"https:\\/\\/example.com\\/p\\/017.jpg\"}", "20"}, address, first, last},
      {"markup",
       {"<a href=\"https://example.com/p/017.jpg\"><img src=\"https://example.com/t/017.jpg\"></a>", "20"},
       "",
       "",
       "",
       "the text holds 2 addresses ('https://example.com/p/017.jpg', 'https://example.com/t/017.jpg'): give one",
       1},
      {"markup",
       {"the photos are on the server", "20"},
       "",
       "",
       "",
       "the text holds no address: give the address of one file of the series",
       1},
      // Scripts' punctuation goes as the ASCII one does.
      {"punctuation", {"\xEF\xBC\x88https://example.com/p/017.jpg\xEF\xBC\x89", "20"}, address, first, last},
      {"punctuation",
       {"\xE3\x80\x8Chttps://example.com/p/017.jpg\xE3\x80\x8D\xE3\x80\x82", "20"},
       address,
       first,
       last},
      {"punctuation",
       {"\xE2\x80\x9Ahttps://example.com/p/017.jpg\xE2\x80\x98\xE2\x80\xA6", "20"},
       address,
       first,
       last},
      // "网址：…。谢谢！": the sentence goes on after its full stop, without a blank.
      {"punctuation",
       {"\xE7\xBD\x91\xE5\x9D\x80\xEF\xBC\x9Ahttps://example.com/p/"
        "017.jpg\xE3\x80\x82\xE8\xB0\xA2\xE8\xB0\xA2\xEF\xBC\x81",
        "20"},
       address,
       first,
       last},
      // A query's number counts only where its name says it counts; a redirect's address is the one taken.
      {"query",
       {"https://cdn.example.com/images/cover.jpg?w=800&h=600", "1200"},
       "",
       "",
       "",
       "the address 'https://cdn.example.com/images/cover.jpg?w=800&h=600' has no number that counts: its file name "
       "cover.jpg holds none; w=800 and h=600 in its query name no count (a query's number counts under a name that "
       "says so: page, p, n, start, ...); --glob counts one, as in --glob "
       "'https://cdn.example.com/images/cover.jpg?w=800&h=[600-LAST]'",
       1},
      {"query",
       {"https://example.com/forum/viewtopic.php?t=123&start=40", "60"},
       "https://example.com/forum/viewtopic.php?t=123&start=40",
       "https://example.com/forum/viewtopic.php?t=123&start=40",
       "https://example.com/forum/viewtopic.php?t=123&start=60"},
      {"query",
       {"https://example.com/2019/photo.jpg?page=2", "4"},
       "https://example.com/2019/photo.jpg?page=2",
       "https://example.com/2019/photo.jpg?page=2",
       "https://example.com/2019/photo.jpg?page=4"},
      {"query",
       {"https://www.google.com/url?sa=t&url=https%3A%2F%2Fexample.com%2Fp%2F017.jpg&usg=AOvVaw2x9", "20"},
       address,
       first,
       last,
       "taking the address carried in the query of "
       "'https://www.google.com/url?sa=t&url=https%3A%2F%2Fexample.com%2Fp%2F017.jpg&usg=AOvVaw2x9': " +
           address},
      // A number with a unit or a mark, a version, a total, a duplicate's mark, a path parameter: no counter.
      {"units",
       {"https://example.com/p/episode_01_1080p.mkv", "12"},
       "https://example.com/p/episode_01_1080p.mkv",
       "https://example.com/p/episode_01_1080p.mkv",
       "https://example.com/p/episode_12_1080p.mkv"},
      {"units",
       {"https://example.com/p/file_01_v2.jpg", "12"},
       "https://example.com/p/file_01_v2.jpg",
       "https://example.com/p/file_01_v2.jpg",
       "https://example.com/p/file_12_v2.jpg"},
      {"units",
       {"https://example.com/p/photo_1-of-20.jpg;jsessionid=9F2A", "20"},
       "https://example.com/p/photo_1-of-20.jpg;jsessionid=9F2A",
       "https://example.com/p/photo_1-of-20.jpg;jsessionid=9F2A",
       "https://example.com/p/photo_20-of-20.jpg;jsessionid=9F2A"},
      {"units",
       {"C:\\Users\\me\\Downloads\\IMG_0017 (1).jpg", "18"},
       "file:///C:/Users/me/Downloads/IMG_0017 (1).jpg",
       "file:///C:/Users/me/Downloads/IMG_0017%20(1).jpg",
       "file:///C:/Users/me/Downloads/IMG_0018%20(1).jpg"},
      {"units",
       {"https://example.com/p/cover_1080p.jpg", "9"},
       "",
       "",
       "",
       "the address 'https://example.com/p/cover_1080p.jpg' has no number that counts: in its file name "
       "cover_1080p.jpg, 1080p is a number with a unit or mark; --glob counts one, as in --glob "
       "'https://example.com/p/cover_[1080-LAST]p.jpg'",
       1},
      // The note that names the number counted comes before the refusal of its range.
      {"notes",
       {"https://example.com/p/IMG_2019_0017.jpg", "12"},
       "https://example.com/p/IMG_2019_0017.jpg",
       "",
       "",
       "counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in --glob "
       "'https://example.com/p/IMG_[2019-LAST]_0017.jpg'\n"
       "the last number '12' is below the first, '0017': a page counts up from its first number to its last",
       1},
      // Hosts as clients take them.
      {"hosts",
       {"192.168.1.10/cam/0001.jpg", "3"},
       "http://192.168.1.10/cam/0001.jpg",
       "http://192.168.1.10/cam/0001.jpg",
       "http://192.168.1.10/cam/0003.jpg"},
      {"hosts",
       {"//cdn.example.com/p/017.jpg", "20"},
       "https://cdn.example.com/p/017.jpg",
       "https://cdn.example.com/p/017.jpg",
       "https://cdn.example.com/p/020.jpg"},
      {"hosts", {"https://example.com\\p\\017.jpg", "20"}, address, first, last},
      {"hosts",
       {"hxxps://example[.]com/p/017.jpg", "20"},
       "",
       "",
       "",
       "the address 'hxxps://example[.]com/p/017.jpg' is defanged, written so that no one opens it by mistake: write "
       "it as it is meant ('https://example.com/p/017.jpg') to fetch its series",
       1},
      // Windows's path forms.
      {"windows",
       {"\\\\?\\C:\\Users\\me\\IMG_0017.jpg", "20"},
       "file:///C:/Users/me/IMG_0017.jpg",
       "file:///C:/Users/me/IMG_0017.jpg",
       "file:///C:/Users/me/IMG_0020.jpg"},
      {"windows",
       {"\\\\?\\UNC\\nas\\photos\\IMG_0017.jpg", "20"},
       "file://nas/photos/IMG_0017.jpg",
       "file://nas/photos/IMG_0017.jpg",
       "file://nas/photos/IMG_0020.jpg"},
      {"windows", {"pics\\017.jpg", "18"}, "pics/017.jpg", "pics/017.jpg", "pics/018.jpg"},
      // Every link has a text a browser shows.
      {"link texts",
       {"https://example.com/gallery/017/", "20"},
       "https://example.com/gallery/017/",
       "<a href=\"https://example.com/gallery/017/\">017/</a><br>",
       "<a href=\"https://example.com/gallery/020/\">020/</a><br>",
       "",
       0,
       true},
      {"link texts",
       {"https://example.com/017/photos/", "18"},
       "https://example.com/017/photos/",
       "<a href=\"https://example.com/017/photos/\">photos/</a><br>",
       "<a href=\"https://example.com/018/photos/\">photos/</a><br>",
       "",
       0,
       true},
      {"link texts",
       {"https://example.com/p/IMG_0017.jpg", "18"},
       "https://example.com/p/IMG_0017.jpg",
       "<a href=\"https://example.com/p/IMG_0017.jpg\">IMG_0017.jpg</a><br>",
       "<a href=\"https://example.com/p/IMG_0018.jpg\">IMG_0018.jpg</a><br>",
       "",
       0,
       true},
  };
  // Every blank and invisible character of Unicode around the address goes, by the database's ranges:
  // the first of each range before the address, the last of each after it.
  const auto white = RangeEnds(UcdPropertyRanges("PropList.txt", "White_Space"));
  const auto ignorable = RangeEnds(UcdPropertyRanges("DerivedCoreProperties.txt", "Default_Ignorable_Code_Point"));
  cases.push_back({"invisible",
                   {white.first + ignorable.first + "example.com/p/017.jpg" + ignorable.second + white.second, "20"},
                   address,
                   first,
                   last});
  cases.push_back({"invisible",
                   {"\xEF\xBB\xBF"
                    "\xE2\x80\x8B" +
                        address,
                    "20"},
                   address,
                   first,
                   last});
  // One inside it is refused by its code point: the database's last default-ignorable one.
  const UcdRange lastIgnorable = UcdPropertyRanges("DerivedCoreProperties.txt", "Default_Ignorable_Code_Point").back();
  char name[16];
  std::snprintf(name, sizeof name, "U+%04lX", static_cast<unsigned long>(lastIgnorable.Last));
  cases.push_back({"invisible",
                   {"https://example.com/p/01" + Utf8Of(lastIgnorable.Last) + "7.jpg", "20"},
                   "",
                   "",
                   "",
                   std::string("the address holds an invisible character (") + name +
                       ") after 'https://example.com/p/01': give the address without it",
                   1});
  // The brackets of every script wrap it: the database's first and last pairs.
  const std::vector<UcdBracket> brackets = UcdBrackets();
  for (const UcdBracket* bracket : {&brackets.front(), &brackets[brackets.size() - 2]}) {
    cases.push_back(
        {"punctuation", {Utf8Of(bracket->Code) + address + Utf8Of(bracket->Pair) + ".", "20"}, address, first, last});
  }
  // One host on both systems: UTS #46, non-transitional, or a refusal that says what to write.
  PastedCase idna{"hosts",
                  {"https://fa\xC3\x9F.de/p/01.jpg", "3"},
                  "https://xn--fa-hia.de/p/01.jpg",
                  "https://xn--fa-hia.de/p/01.jpg",
                  "https://xn--fa-hia.de/p/03.jpg"};
#ifdef _WIN32
  if (!win::SystemHostAscii().UsesIcu()) {
    idna = {"hosts",
            idna.arguments,
            "",
            "",
            "",
            "the host 'fa\xC3\x9F.de' is refused by IDNA: this system converts its U+00DF otherwise than browsers do "
            "(it has no ICU for UTS #46's non-transitional processing, only IdnToAscii): write the host in its xn-- "
            "form, as a browser's address bar shows it",
            1};
  }
#endif
  cases.push_back(idna);
  return cases;
}

class PastedText : public testing::TestWithParam<PastedCase> {};

TEST_P(PastedText, GivesTheAddressMeantOrSaysWhyNot) {
  const PastedCase& c = GetParam();
  if (!c.taken.empty()) {
    const Utf8PageRequest request = Resolve(c.arguments);
    EXPECT_EQ(request.Folder.Bytes() + request.First.Bytes() + request.Extension.Bytes(), c.taken);
  }
  std::vector<std::string> arguments = c.arguments;
  if (!c.page) arguments.insert(arguments.begin(), "--list");
  ScratchFolder folder;
  const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
  EXPECT_EQ(outcome.ExitCode, c.exitCode);
  EXPECT_EQ(outcome.Err, c.err.empty() ? "" : Said(c.err));
  if (c.exitCode != 0) {
    EXPECT_EQ(outcome.Out, "");
    return;
  }
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < outcome.Out.size();) {
    const std::size_t end = std::min(outcome.Out.find('\n', start), outcome.Out.size());
    std::string line = outcome.Out.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    if (!c.page || line.starts_with("<a ")) lines.push_back(line);
    start = end + 1;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), c.firstLine);
  EXPECT_EQ(lines.back(), c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(Table, PastedText, testing::ValuesIn(PastedCases()));

// Given the wrong way round, ADDRESS and LAST are wrong usage.
TEST(PastedText, LastBeforeTheAddressIsWrongUsage) {
  ScratchFolder folder;
  const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, {"20", "https://example.com/p/017.jpg"}, folder.Path());
  EXPECT_EQ(outcome.ExitCode, 2);
  EXPECT_EQ(outcome.Err,
            "marbelo-page: 20 'https://example.com/p/017.jpg': the address comes before the last number: give "
            "'https://example.com/p/017.jpg' 20\n");
  EXPECT_EQ(outcome.Out, "");
}

// What the program refuses, out loud: its exit status, its one line, and no output.
TEST(CopiedAddress, RefusedOutLoudByTheProgram) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"https://h.example/p/030.jpg", "12"},
       1,
       "marbelo-page: the last number '12' is below the first, '030': a page counts up from its first number to its "
       "last\n"},
      {{"https://h.example/p/030.jpg"},
       2,
       "marbelo-page: missing the last number: give 'https://h.example/p/030.jpg' LAST\n"},
      {{"https://h.example/p/1.jpg", "9223372036854775808"},
       1,
       "marbelo-page: '9223372036854775808' is beyond 9223372036854775807, the largest number counted\n"},
      {{"https://h.example/a\nb/1.jpg", "9"}, 1, "marbelo-page: the address holds a line break: give one address\n"},
      {{"mailto:a@b.example", "9"},
       1,
       "marbelo-page: the address's scheme 'mailto:' names no file: give the address of one file of the series\n"},
      {{"data:image/png;base64,AAA1", "9"},
       1,
       "marbelo-page: the address's scheme 'data:' names no file: give the address of one file of the series\n"},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "--list");
    const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, arguments, folder.Path());
    EXPECT_EQ(outcome.ExitCode, c.exitCode) << testing::PrintToString(c.arguments);
    // LF, as on standard output and on every system.
    EXPECT_EQ(outcome.Err, c.err);
    EXPECT_EQ(outcome.Out, "");
  }
}

TEST(CopiedAddress, QuietSaysNothingButItsFailures) {
  ScratchFolder folder;
  const ChildOutcome outcome =
      RunChild(MARBELO_PAGE_EXE, {"-q", "--list", "http://h/p/IMG_2019_0017.jpg", "17"}, folder.Path());
  EXPECT_EQ(outcome.ExitCode, 0);
  EXPECT_EQ(outcome.Err, "");
  EXPECT_EQ(outcome.Out, "http://h/p/IMG_2019_0017.jpg\n");
}

// The refusals, each with the command line's own words and the argument as typed.
TEST(CopiedAddress, RefusedWithWhatIsWrong) {
  const std::string none = "' has no number to count: neither its path nor its query holds a digit";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"http://h/p/photo.jpg", "9"}, "the address 'http://h/p/photo.jpg" + none},
      {{"https://h7.example:8080/", "9"}, "the address 'https://h7.example:8080/" + none},
      {{"http://h/p/?page=x#3", "9"}, "the address 'http://h/p/?page=x#3" + none},
      {{"http://h/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/", "9"},
       "the address 'http://h/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/" + none},
  };
  for (const auto& [arguments, message] : cases) {
    try {
      Resolve(arguments);
      ADD_FAILURE() << "no error for " << testing::PrintToString(arguments);
    } catch (const Error& error) {
      EXPECT_EQ(error.Message(), message);
    }
  }
}

// Characters as the user counts and types them: Cyrillic, and one beyond the
// Basic Multilingual Plane (U+1F600, four bytes, two UTF-16 units).
TEST(Characters, CountAndAreQuotedAsTyped) {
  const std::string cyrillic = "\xD0\xB0\xD0\xB1", smile = "\xF0\x9F\x98\x80";
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {{"--list", "--zeros", cyrillic, "--folder", "x/", "3"}, 0, "x/00\nx/01\nx/02\nx/03\n", ""},
      {{"--list", "--zeros", smile + smile + smile, "--folder", "x/", "2"}, 0, "x/000\nx/001\nx/002\n", ""},
      {{"--list", "--first", "\xD0\xB0\xD0\xB1\xD0\xB2", "5"},
       1,
       "",
       "marbelo-page: '\xD0\xB0\xD0\xB1\xD0\xB2' is not a valid integer value\n"},
      {{"--list", "--first", "1", "5" + smile}, 1, "", "marbelo-page: '5" + smile + "' is not a valid integer value\n"},
      // The last number's error comes first, as in the window.
      {{"--list", "--first", cyrillic, "x"}, 1, "", "marbelo-page: 'x' is not a valid integer value\n"},
      {{"--glob", "\xC3\xA9\xC3\xA9\xC3\xA9]"}, 2, "", "marbelo-page: bad pattern at position 4: unmatched ']'\n"},
      {{"--glob", smile + "{a"}, 2, "", "marbelo-page: bad pattern at position 2: '{' is not closed\n"},
      {{"-5"},
       1,
       "",
       "marbelo-page: the last number '-5' is below 0: a page counts up to a last number of 0 or more\n"},
      {{"--first", "y", "-5"}, 1, "", "marbelo-page: 'y' is not a valid integer value\n"},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    const ChildOutcome outcome = RunChild(MARBELO_PAGE_EXE, c.arguments, folder.Path());
    EXPECT_EQ(outcome.ExitCode, c.exitCode) << testing::PrintToString(c.arguments);
    EXPECT_EQ(outcome.Out, c.out) << testing::PrintToString(c.arguments);
    EXPECT_EQ(outcome.Err, c.err);
  }
}

}  // namespace
}  // namespace marbelo::test
