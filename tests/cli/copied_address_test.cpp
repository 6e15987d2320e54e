// The address a user copies from a browser: where its number is, what it
// gives (folder, number, extension, width), and the list it makes, both in
// process and from the program itself; the addresses it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "cli/arguments.h"
#include "cli/page_texts.h"
#include "cli/system_services.h"
#include "core/errors.h"
#include "test_text.h"

namespace marbelo::test {
namespace {

PageRequest Resolve(const std::vector<std::string>& arguments) {
  return cli::ResolvePage(std::get<cli::RunRequest>(cli::ParseArguments(NativeArguments(arguments))),
                          cli::SystemHostAscii())
      .Request;
}

struct CopiedCase {
  std::vector<std::string> arguments;
  std::string folder, number, extension;
  std::size_t width;
  std::string firstLine, lastLine;  // of --list
  std::string note = "";           // on standard error
};

const CopiedCase kCopied[] = {
    {{"https://example.com/pics/017.jpg", "20"}, "https://example.com/pics/", "017", ".jpg", 3,
     "https://example.com/pics/017.jpg", "https://example.com/pics/020.jpg"},
    {{"http://example.com/pics/017.jpg", "95"}, "http://example.com/pics/", "017", ".jpg", 3,
     "http://example.com/pics/017.jpg", "http://example.com/pics/095.jpg"},
    {{"HTTPS://Example.COM/p/8.png", "11"}, "HTTPS://Example.COM/p/", "8", ".png", 1, "HTTPS://Example.COM/p/8.png",
     "HTTPS://Example.COM/p/11.png"},
    {{"http://h/p/IMG_0017.jpg", "20"}, "http://h/p/IMG_", "0017", ".jpg", 4, "http://h/p/IMG_0017.jpg",
     "http://h/p/IMG_0020.jpg"},
    {{"http://h/p/017", "20"}, "http://h/p/", "017", "", 3, "http://h/p/017", "http://h/p/020"},
    {{"http://h/p/page-017", "18"}, "http://h/p/page-", "017", "", 3, "http://h/p/page-017", "http://h/p/page-018"},
    // A query or a fragment: its digits are no counter, and it stays after the number.
    {{"http://h/p/017.jpg?s=1.5", "18"}, "http://h/p/", "017", ".jpg?s=1.5", 3, "http://h/p/017.jpg?s=1.5",
     "http://h/p/018.jpg?s=1.5"},
    {{"http://h/p/017.jpg#top9", "18"}, "http://h/p/", "017", ".jpg#top9", 3, "http://h/p/017.jpg#top9",
     "http://h/p/018.jpg#top9"},
    // Digits in a folder and none in the name: the folder's are the last in the path.
    {{"http://h/2019/photo.jpg", "2020"}, "http://h/", "2019", "/photo.jpg", 1, "http://h/2019/photo.jpg",
     "http://h/2020/photo.jpg"},
    // Several runs in the name: the last.
    {{"http://h/p/IMG_2019_0017.jpg", "18"}, "http://h/p/IMG_2019_", "0017", ".jpg", 4,
     "http://h/p/IMG_2019_0017.jpg", "http://h/p/IMG_2019_0018.jpg",
     "marbelo-page: counting the 0017 in IMG_2019_0017.jpg, not the 2019; --glob counts another, as in --glob "
     "'http://h/p/IMG_[2019-LAST]_0017.jpg'\n"},
    // The host's and the port's digits are no counter; no leading zero, no width.
    {{"http://192.168.0.5:8080/p/7.png", "10"}, "http://192.168.0.5:8080/p/", "7", ".png", 1,
     "http://192.168.0.5:8080/p/7.png", "http://192.168.0.5:8080/p/10.png"},
    {{"http://h/p/0.png", "2"}, "http://h/p/", "0", ".png", 1, "http://h/p/0.png", "http://h/p/2.png"},
    // The hex digits of an escape are part of the text around the number.
    {{"http://h/p/017-%D1%84.jpg", "18"}, "http://h/p/", "017", "-%D1%84.jpg", 3, "http://h/p/017-%D1%84.jpg",
     "http://h/p/018-%D1%84.jpg"},
    {{"ftp://h/pub/01.txt", "3"}, "ftp://h/pub/", "01", ".txt", 2, "ftp://h/pub/01.txt", "ftp://h/pub/03.txt"},
    {{"file:///home/u/scan001.tif", "2"}, "file:///home/u/scan", "001", ".tif", 3, "file:///home/u/scan001.tif",
     "file:///home/u/scan002.tif"},
    // What may not stand in an address is encoded, in UTF-8: "фото", a blank.
    {{"http://h/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/my pics/017.jpg", "18"},
     "http://h/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/my pics/", "017", ".jpg", 3,
     "http://h/%D1%84%D0%BE%D1%82%D0%BE/my%20pics/017.jpg", "http://h/%D1%84%D0%BE%D1%82%D0%BE/my%20pics/018.jpg"},
    // The options win over the address's parts and its width.
    {{"--first", "5", "--ext", ".png", "http://h/p/017.jpg", "6"}, "http://h/p/", "5", ".png", 3,
     "http://h/p/005.png", "http://h/p/006.png"},
    {{"--width", "2", "http://h/p/017.jpg", "18"}, "http://h/p/", "017", ".jpg", 2, "http://h/p/17.jpg",
     "http://h/p/18.jpg"},
    {{"--zeros", "#", "--folder", "x/", "http://h/p/017.jpg", "18"}, "x/", "017", ".jpg", 1, "x/17.jpg", "x/18.jpg"},
    // Without an address: the window's starting values.
    {{"2"}, "", "0", "", 1, "0", "2"},
    // As pasted from a clipboard, a chat or a terminal: the white space, one pair of wrappers and the
    // sentence's punctuation around it go.
    {{"https://h.example/a/track07.mp3\n", " 12\r\n"}, "https://h.example/a/track", "07", ".mp3", 2,
     "https://h.example/a/track07.mp3", "https://h.example/a/track12.mp3"},
    {{" \"https://h.example/p/030.jpg\"", "31"}, "https://h.example/p/", "030", ".jpg", 3,
     "https://h.example/p/030.jpg", "https://h.example/p/031.jpg"},
    {{"<https://h.example/p/030.jpg>.", "31"}, "https://h.example/p/", "030", ".jpg", 3,
     "https://h.example/p/030.jpg", "https://h.example/p/031.jpg"},
    // The number a person means: not the extension's, a density's or a size's digits.
    {{"https://h.example/p/IMG_0005@2x.png", "9"}, "https://h.example/p/IMG_", "0005", "@2x.png", 4,
     "https://h.example/p/IMG_0005@2x.png", "https://h.example/p/IMG_0009@2x.png"},
    {{"https://h.example/p/0005-1280x720.jpg", "9"}, "https://h.example/p/", "0005", "-1280x720.jpg", 4,
     "https://h.example/p/0005-1280x720.jpg", "https://h.example/p/0009-1280x720.jpg"},
    {{"https://h.example/forum/topic.php?page=2", "40"}, "https://h.example/forum/topic.php?page=", "2", "", 1,
     "https://h.example/forum/topic.php?page=2", "https://h.example/forum/topic.php?page=40"},
    {{"https://h.example/a%2f1.jpg", "3"}, "https://h.example/a%2f", "1", ".jpg", 1, "https://h.example/a%2f1.jpg",
     "https://h.example/a%2f3.jpg"},
    {{"https://h.example/p/%e2%80%93-7.jpg", "8"}, "https://h.example/p/%e2%80%93-", "7", ".jpg", 1,
     "https://h.example/p/%e2%80%93-7.jpg", "https://h.example/p/%e2%80%93-8.jpg"},
    // Numbers as large as --glob counts.
    {{"https://h.example/p/1600000000000.jpg", "1600000000009"}, "https://h.example/p/", "1600000000000", ".jpg", 1,
     "https://h.example/p/1600000000000.jpg", "https://h.example/p/1600000000009.jpg"},
    // A pasted "&amp;" stays as typed.
    {{"https://h.example/p/09.jpg?a=1&amp;b=2", "12"}, "https://h.example/p/", "09", ".jpg?a=1&amp;b=2", 2,
     "https://h.example/p/09.jpg?a=1&amp;b=2", "https://h.example/p/12.jpg?a=1&amp;b=2"},
    // Hosts as clients look them up; the path percent-encoded.
    {{"https://\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80.\xD0\xB8\xD1\x81\xD0\xBF\xD1\x8B\xD1\x82\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xB5/"
      "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/01.jpg", "5"},
     "https://xn--e1afmkfd.xn--80akhbyknj4f/\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE/", "01", ".jpg", 2,
     "https://xn--e1afmkfd.xn--80akhbyknj4f/%D1%84%D0%BE%D1%82%D0%BE/01.jpg",
     "https://xn--e1afmkfd.xn--80akhbyknj4f/%D1%84%D0%BE%D1%82%D0%BE/05.jpg"},
    // Paths of Windows and bare hosts as the addresses they are.
    {{"D:\\Scans\\page_01.tif", "9"}, "file:///D:/Scans/page_", "01", ".tif", 2, "file:///D:/Scans/page_01.tif",
     "file:///D:/Scans/page_09.tif"},
    {{"\\\\nas\\photos\\01.jpg", "9"}, "file://nas/photos/", "01", ".jpg", 2, "file://nas/photos/01.jpg",
     "file://nas/photos/09.jpg"},
    {{"h.example/p/030.jpg", "40"}, "https://h.example/p/", "030", ".jpg", 3, "https://h.example/p/030.jpg",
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
  const PageRequest request = Resolve(c.arguments);
  EXPECT_EQ(request.Folder, c.folder);
  EXPECT_EQ(request.First, c.number);
  EXPECT_EQ(request.Extension, c.extension);
  EXPECT_EQ(PadWidthOf(request), c.width);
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

// What the program refuses, out loud: its exit status, its one line, and no output.
TEST(CopiedAddress, RefusedOutLoudByTheProgram) {
  const std::string usage = "\nTry 'marbelo-page --help' for more information.\n";
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"https://h.example/p/030.jpg", "12"}, 1,
       "marbelo-page: the last number '12' is below the first, '030': a page counts up from its first number to its "
       "last\n"},
      {{"https://h.example/p/030.jpg"}, 2, "marbelo-page: missing the last number" + usage},
      {{"https://h.example/p/1.jpg", "9223372036854775808"}, 1,
       "marbelo-page: '9223372036854775808' is beyond 9223372036854775807, the largest number counted\n"},
      {{"https://h.example/a\nb/1.jpg", "9"}, 1, "marbelo-page: the address holds a line break: give one address\n"},
      {{"mailto:a@b.example", "9"}, 1,
       "marbelo-page: the address's scheme 'mailto:' names no file: give the address of one file of the series\n"},
      {{"data:image/png;base64,AAA1", "9"}, 1,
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
      {{"--width", "-1", "9"}, "the width '-1' is below 0"},
      {{"--width", "3 ", "9"}, "'3 ' is not a valid integer value"},
      {{"--width", "\xD1\x82\xD1\x80\xD0\xB8", "9"}, "'\xD1\x82\xD1\x80\xD0\xB8' is not a valid integer value"},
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
      {{"--list", "--first", "\xD0\xB0\xD0\xB1\xD0\xB2", "5"}, 1, "",
       "marbelo-page: '\xD0\xB0\xD0\xB1\xD0\xB2' is not a valid integer value\n"},
      {{"--list", "--first", "1", "5" + smile}, 1, "", "marbelo-page: '5" + smile + "' is not a valid integer value\n"},
      // The last number's error comes first, as in the window.
      {{"--list", "--first", cyrillic, "x"}, 1, "", "marbelo-page: 'x' is not a valid integer value\n"},
      {{"--glob", "\xC3\xA9\xC3\xA9\xC3\xA9]"}, 2, "", "marbelo-page: bad pattern at position 4: unmatched ']'\n"},
      {{"--glob", smile + "{a"}, 2, "", "marbelo-page: bad pattern at position 2: '{' is not closed\n"},
      {{"-5"}, 1, "",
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
