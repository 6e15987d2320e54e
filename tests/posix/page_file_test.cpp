/*
 * Saving pages through the POSIX page file store is checked here. SavePageLines ends every line
 * with CR LF and hands the whole page to the file in one write, while StreamPageFile passes the
 * writer's chunks through a ByteSink as they come. In both, the earlier file is replaced only once
 * the new one is whole, and no temporary file is left beside it, whether the save succeeds or
 * fails. Failures surface as EFCreateError, carrying the system's reason with its trailing blanks
 * and full stops dropped, or as EWriteError. On Linux, FileSizeLimit makes writes fail partway
 * through, as a nearly full disk does.
 */
#include "core/page_file/page_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/page/page_lines.h"
#include "posix/posix_file_steps.h"
#include "tests/support/folder_contents.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_folder.h"

#ifdef __linux__
#include <sys/resource.h>

#include <csignal>
#endif

namespace marbelo {
namespace {

namespace fs = std::filesystem;
using test::FolderContents;
using test::ReadWholeFile;

// Each test gets a scratch folder of its own; folder_ can be taken from scratch_ because members
// are initialised in the order they are declared.
class PageFileTest : public ::testing::Test {
 protected:
  test::ScratchFolder scratch_;
  const fs::path folder_ = scratch_.Path();
};

// Appends each text as one line, in order; an empty text becomes an empty line.
PageLines Lines(const std::vector<std::string>& texts) {
  PageLines lines;
  for (const std::string& text : texts) lines.Append(text);
  return lines;
}

// The second, shorter page must leave none of the first page's bytes behind, so the file is
// replaced whole, not overwritten from its start.
TEST_F(PageFileTest, WritesEveryLineWithCrLfAndReplacesAnEarlierFileWhole) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"a much longer first page", "", "line 3"}), path, store);
  EXPECT_EQ(ReadWholeFile(path), "a much longer first page\r\n\r\nline 3\r\n");
  SavePageLines(Lines({"short", "short"}), path, store);
  EXPECT_EQ(ReadWholeFile(path), "short\r\nshort\r\n");
}

// The message is a fixed prefix naming the path, followed by the system's reason. The folder that
// was missing must not have been made by the attempt.
TEST_F(PageFileTest, AMissingFolderGivesTheCreateErrorWithTheSystemsReason) {
  const fs::path path = folder_ / "no such folder" / "list.htm";
  posix::PosixPageFileStore store;
  try {
    SavePageLines(Lines({"x"}), path, store);
    FAIL() << "saved";
  } catch (const EFCreateError& e) {
    const std::string prefix = "Cannot create file \"" + PathToUtf8(path) + "\". ";
    const std::string& message = e.Message();
    ASSERT_EQ(message.substr(0, prefix.size()), prefix);
    const std::string reason = message.substr(prefix.size());
    EXPECT_FALSE(reason.empty());
    // find_last_not_of gives size() - 1 only when the last character is none of blank, tab, CR, LF
    // or full stop. On an empty reason, both sides would be npos, hence the separate check above.
    EXPECT_EQ(reason.find_last_not_of(" \t\r\n."), reason.size() - 1) << reason;
  }
  EXPECT_FALSE(fs::exists(folder_ / "no such folder"));
}

// The C library's steps, counting the writes that reach the file.
struct CountingSteps : posix::PosixFileSteps {
  // Keeps a copy of each write's bytes, then hands them to the real step, so the file is still
  // written.
  std::error_code Write(File& file, std::string_view bytes) override {
    writes.emplace_back(bytes);
    return PosixFileSteps::Write(file, bytes);
  }
  std::vector<std::string> writes;
};

// Two lines must reach the file as exactly one write holding both lines and their CR LFs; bytes
// above 0x7F pass through unchanged.
TEST_F(PageFileTest, HandsThePageToTheFileInOnePiece) {
  CountingSteps steps;
  posix::PosixPageFileStore store(steps);
  SavePageLines(Lines({"<html>", "\xEA\xE0\xF0"}), folder_ / "out.htm", store);
  EXPECT_EQ(steps.writes, std::vector<std::string>{"<html>\r\n\xEA\xE0\xF0\r\n"});
}

// Blanks, tabs, line breaks and full stops at the end are dropped in any mix, as "The media is
// write protected. \r\n." shows. A full stop inside the text stays, as in "Version 1.2". A reason
// made only of such characters, or none at all, leaves just the prefix and its trailing space.
TEST(CreateErrorMessage, DropsTrailingBlanksLineBreaksAndFullStops) {
  struct Case {
    const char* description;
    const char* reason;
  };
  for (const Case& c : {Case{"No such file or directory", "No such file or directory"},
                        Case{"Access is denied.\r\n", "Access is denied"},
                        Case{"The media is write protected. \r\n.", "The media is write protected"},
                        Case{"Stopped...  ", "Stopped"}, Case{"Tabbed\t", "Tabbed"},
                        Case{"Version 1.2 refused", "Version 1.2 refused"}, Case{" . \r\n", ""}, Case{"", ""}}) {
    EXPECT_EQ(CreateErrorMessage(PathFromAscii("list.htm"), c.description),
              std::string("Cannot create file \"list.htm\". ") + c.reason)
        << c.description;
  }
}

// The path is written into the message as UTF-8 bytes, and the reason's trailing full stop is
// dropped as above.
TEST(CreateErrorMessage, NamesThePathInUtf8) {
  const fs::path path = fs::path(u8"\u0441\u043F\u0438\u0441\u043E\u043A.htm");  // "список.htm"
  EXPECT_EQ(CreateErrorMessage(path, "Denied."),
            "Cannot create file \"\xD1\x81\xD0\xBF\xD0\xB8\xD1\x81\xD0\xBE\xD0\xBA.htm\". Denied");
}

// After two saves over the same name, the folder holds only the page.
TEST_F(PageFileTest, ASaveLeavesOnlyThePage) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"old"}), path, store);
  SavePageLines(Lines({"new"}), path, store);
  EXPECT_EQ(ReadWholeFile(path), "new\r\n");
  EXPECT_EQ(FolderContents(folder_), std::vector<fs::path>{"list.htm"}) << "no temporary file is left";
}

#ifndef _WIN32
// The page is narrowed to 0600 between the saves, and the replacement must keep 0600 rather than
// take a new file's usual permissions. Masking with perms::all keeps only the nine permission
// bits.
TEST_F(PageFileTest, AReplacedPageKeepsItsPermissions) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"old"}), path, store);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  SavePageLines(Lines({"new"}), path, store);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The save goes through the link to the file it names; the link itself must still be a link
// afterwards, not a regular file in its place.
TEST_F(PageFileTest, ThroughALinkTheLinkedFileIsReplacedAndTheLinkStays) {
  const fs::path real = folder_ / "real.htm", link = folder_ / "link.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"old"}), real, store);
  fs::create_symlink(real, link);
  SavePageLines(Lines({"new"}), link, store);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(ReadWholeFile(real), "new\r\n");
}

// For a link that names no existing file, the file it names is made beside it and the link stays.
// The folder then holds exactly those two names.
TEST_F(PageFileTest, ALinkToNothingMakesTheFileItNamesAndStays) {
  const fs::path link = folder_ / "d.htm";
  fs::create_symlink("nowhere.htm", link);
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"new"}), link, store);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(ReadWholeFile(folder_ / "nowhere.htm"), "new\r\n");
  EXPECT_EQ(FolderContents(folder_), (std::vector<fs::path>{"d.htm", "nowhere.htm"}));
}

// a.htm and b.htm name each other, so resolving either loops. A path ending in a separator is
// taken as a folder even when nothing by that name exists, as "missing/" shows.
TEST_F(PageFileTest, ALinkLoopAndAFolderAreRefusedBeforeAnythingIsWritten) {
  fs::create_symlink("b.htm", folder_ / "a.htm");
  fs::create_symlink("a.htm", folder_ / "b.htm");
  fs::create_directory(folder_ / "sub");
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {
      {folder_ / "a.htm", std::make_error_code(std::errc::too_many_symbolic_link_levels).message()},
      {folder_ / "sub", std::make_error_code(std::errc::is_a_directory).message()},
      {folder_ / "sub" / "", std::make_error_code(std::errc::is_a_directory).message()},
      {folder_ / "missing" / "", std::make_error_code(std::errc::is_a_directory).message()},
  };
  posix::PosixPageFileStore store;
  for (const auto& c : cases) {
    try {
      SavePageLines(Lines({"new"}), c.path, store);
      ADD_FAILURE() << "saved " << c.path;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file \"" + PathToUtf8(c.path) + "\". " + c.reason);
    }
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "a.htm")));
  EXPECT_TRUE(fs::is_empty(folder_ / "sub"));
  // The three entries are the two links and sub; no page and no temporary file was added.
  EXPECT_EQ(FolderContents(folder_).size(), 3u);
}
#endif

// Inside the writer, after both chunks, the old page must still be on disk; the new one appears
// only once the writer returns. Streamed bytes are written as given, with no CR LF added, hence
// "new page" with no line break.
TEST_F(PageFileTest, AStreamReplacesThePageOnlyWhenItIsWhole) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"old"}), path, store);
  StreamPageFile(path, store, [&](ByteSink& sink) {
    sink.Write("new ");
    sink.Write("page");
    EXPECT_EQ(ReadWholeFile(path), "old\r\n") << "replaced before the end";
  });
  EXPECT_EQ(ReadWholeFile(path), "new page");
  EXPECT_EQ(FolderContents(folder_), std::vector<fs::path>{"list.htm"});
}

// The writer's own exception comes out unchanged as EConvertError, after 100000 bytes were already
// written to the temporary file.
TEST_F(PageFileTest, AStreamEndedByAnErrorLeavesThePageAndNoTemporaryFile) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"old"}), path, store);
  EXPECT_THROW(StreamPageFile(path, store,
                              [](ByteSink& sink) {
                                sink.Write(std::string(100000, 'x'));
                                throw EConvertError("the page's own error");
                              }),
               EConvertError);
  EXPECT_EQ(ReadWholeFile(path), "old\r\n");
  EXPECT_EQ(FolderContents(folder_), std::vector<fs::path>{"list.htm"});
}

#ifdef __linux__
// The process may write no file larger than this for the test's length, as on a nearly full disk.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
  // process. Only the soft limit is lowered; the hard limit stays, so the destructor can raise it
  // back.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the signal's handler, so no write can cross the low limit once
  // the handler is back.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  // Both the soft and the hard limit, as they were found.
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// A 100000-byte page against a 4096-byte limit makes the save fail with EWriteError. The limit is
// scoped so the checks after it run without it.
TEST_F(PageFileTest, AFailedWriteKeepsThePageThatWasThereAndLeavesNoTemporaryFile) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"the earlier page"}), path, store);
  {
    FileSizeLimit limit(4096);
    EXPECT_THROW(SavePageLines(Lines({std::string(100000, 'x')}), path, store), EWriteError);
  }
  EXPECT_EQ(ReadWholeFile(path), "the earlier page\r\n");
  EXPECT_EQ(FolderContents(folder_), std::vector<fs::path>{"list.htm"});
}

// Each chunk is 64 << 10 = 65536 bytes, and the limit 1 << 20 = 1048576 bytes is exactly 16
// chunks. Writes 0 to 15 fill the file to the limit, and the write made while chunks is 16 throws
// before ++chunks runs, so the count stays 16.
TEST_F(PageFileTest, AStreamCutShortInTheMiddleKeepsThePageAndLeavesNoTemporaryFile) {
  const fs::path path = folder_ / "list.htm";
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"the earlier page"}), path, store);
  int chunks = 0;
  {
    FileSizeLimit limit(1 << 20);
    EXPECT_THROW(StreamPageFile(path, store,
                                [&](ByteSink& sink) {
                                  for (; chunks < 100; ++chunks) sink.Write(std::string(64 << 10, 'x'));
                                }),
                 EWriteError);
  }
  EXPECT_EQ(chunks, 16) << "the write that crossed the limit failed";
  EXPECT_EQ(ReadWholeFile(path), "the earlier page\r\n");
  EXPECT_EQ(FolderContents(folder_), std::vector<fs::path>{"list.htm"});
}

// 251 'p' plus ".htm" gives a 255-byte name, the longest most file systems allow. The failing save
// must still leave only that name in the folder.
TEST_F(PageFileTest, ANameOfTheLongestLengthKeepsItsPageWhenTheNewOneFails) {
  // The temporary name does not grow with the page's: 255 bytes still leave room for it.
  const fs::path path = folder_ / (std::string(251, 'p') + ".htm");
  posix::PosixPageFileStore store;
  SavePageLines(Lines({"the earlier page"}), path, store);
  {
    FileSizeLimit limit(10240);
    EXPECT_THROW(SavePageLines(Lines({std::string(100000, 'x')}), path, store), EWriteError);
  }
  EXPECT_EQ(ReadWholeFile(path), "the earlier page\r\n");
  EXPECT_EQ(FolderContents(folder_), std::vector<fs::path>{path.filename()});
}

// After the save, /dev/null is still a character device and was not replaced by a regular file.
TEST(SavePageLines, ADeviceIsWrittenInPlaceAndNotFlushed) {
  posix::PosixPageFileStore store;
  EXPECT_NO_THROW(SavePageLines(Lines({std::string(1000, 'x')}), "/dev/null", store));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The two page lengths are 10 bytes and 4 << 20 = 4194304 bytes; both must give EWriteError on
// /dev/full.
TEST(SavePageLines, AFullDeviceGivesTheWriteError) {
  // The device is written in place, unbuffered: the page's one write fails, small or large.
  for (std::size_t length : {std::size_t{10}, std::size_t{4} << 20}) {
    posix::PosixPageFileStore store;
    EXPECT_THROW(SavePageLines(Lines({std::string(length, 'x')}), "/dev/full", store), EWriteError) << length;
  }
}
#endif

}  // namespace
}  // namespace marbelo
