// Huge and hostile input through the real window: ranges beyond memory, ten
// million links, a very long folder, control characters and characters the
// code page lacks, and clipboards that hold no usable text at start.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/address/copied_address.h"
#include "core/page/link_page.h"
#include "tests/support/page_request_of.h"
#include "core/number/number_check.h"
#include "tests/window/support/form/form_fixture.h"
#include "tests/support/page_frame.h"
#include "win32/handles.h"
#include "win32/text_convert.h"
#include "tests/window/support/form/window_messages.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;
using win::EditField;

// Cuts any text longer than 80 characters to its first 80 plus an ellipsis, so a failed
// expectation on a megabyte field still prints a short message.
std::string Printable(const std::wstring& text) {
  return ::testing::PrintToString(text.size() > 80 ? text.substr(0, 80) + L"..." : text);
}

class HostileInputTest : public FormTest {
 protected:
  // Gives the form a plain normal show, then forgets every box seen while it started, so later
  // counts hold only the boxes the test's own steps raise.
  void ShowForm() {
    CreateForm();
    form_->Show(SW_SHOWNORMAL);
    Pump();
    dialogs_.Clear();
  }

  // The control's own text setting, whose change notification runs the check.
  void Set(EditField& field, const std::wstring& text) {
    ::SendMessageW(field.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Pumping lets whatever the change notification queued run before the next field is set.
    Pump();
  }

  // Clears the seen boxes first, so afterwards dialogs_.Seen() holds only the number check's
  // messages raised by these five settings. The order is fixed because kHostileCases depends on
  // it: the zeros field is set last and can re-check the last number.
  void Fill(const std::wstring& url, const std::wstring& first, const std::wstring& last, const std::wstring& zeros,
            const std::wstring& ext) {
    dialogs_.Clear();
    Set(form_->EditURL(), url);
    Set(form_->EditExt(), ext);
    Set(form_->EditBegin(), first);
    Set(form_->EditEnd(), last);
    Set(form_->EditZero(), zeros);
  }

  // The button is reached through Panel1: the centre of its bounds is sent to the panel as a move,
  // a press and a release. SendMessageW handles each one before the next, and the final Pump runs
  // what the click queued.
  void ClickButton() {
    const POINT at = Centre(form_->SpeedButton1Bounds());
    const HWND panel = form_->Panel1();
    ::SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
  }

  // Runs the command with `path` chosen in the save dialog; gives the boxes that followed the dialog.
  std::vector<SeenDialog> RunCommand(const fs::path& path) {
    dialogs_.Clear();
    dialogs_.AnswerSaveDialog(path.wstring());
    ClickButton();
    std::vector<SeenDialog> seen = dialogs_.Seen();
    // The save dialog must come first. Without it the test fails but still returns every box, so
    // the caller's expectations report what appeared instead.
    if (seen.empty() || !seen.front().saveDialog) {
      ADD_FAILURE() << "the command did not open the save dialog";
      return seen;
    }
    // Dropping the dialog leaves only the boxes raised after the path was chosen.
    seen.erase(seen.begin());
    return seen;
  }

  // Exactly one box must follow, and its two icon flags are checked as opposites.
  void ExpectOnlyBox(const std::vector<SeenDialog>& seen, const std::wstring& text, const std::wstring& caption,
                     bool error) {
    ASSERT_EQ(seen.size(), 1u) << "expected only " << Printable(text);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_EQ(seen[0].caption, caption);
    EXPECT_EQ(seen[0].errorIcon, error);
    EXPECT_EQ(seen[0].informationIcon, !error);
  }

  void ExpectSuccess(const std::vector<SeenDialog>& seen) { ExpectOnlyBox(seen, kSuccess, kInformationCaption, false); }

  // Every page a test saves goes here. The first test also checks that failed commands leave it
  // empty.
  ScratchFolder folder_;
};

// --- Ranges whose page cannot fit in memory -------------------------------

TEST_F(HostileInputTest, APageBeyondMemoryReportsOutOfMemoryAndTheNextCommandWorks) {
  ShowForm();
  struct HugeCase {
    const wchar_t* first;
    const wchar_t* last;
    std::wstring zeros;
  };
  // Each would take hours to build and far more memory than the machine has:
  // the command must give up before it starts writing lines.
  const HugeCase cases[] = {
      {L"0", L"2147483647", L"#"},
      {L"-2147483648", L"2147483647", L"000"},
      {L"0", L"100000000", std::wstring(1000, L'0')},
  };
  // The first case spans 2147483648 numbers. The third has only 100000001 numbers, but each is
  // padded to 1000 characters and appears twice per link, so its page would pass 200 billion
  // bytes.
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.first) + L".." + c.last));
    Fill(L"http://host/pics/", c.first, c.last, c.zeros, L".jpg");
    ASSERT_TRUE(dialogs_.Seen().empty()) << "the numbers pass the field check";
    const fs::path chosen = folder_.Path() / L"huge.htm";
    // The failure report carries the application's title as caption and an error icon.
    ExpectOnlyBox(RunCommand(chosen), L"Out of memory.", app_->Title(), true);
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_EQ(form_->Gauge1().MaxValue(), std::stoi(c.last)) << "the gauge was set before memory ran out";
  }
  EXPECT_TRUE(fs::is_empty(folder_.Path())) << "no temporary file is left behind";

  // The program goes on as before.
  Fill(L"http://host/pics/", L"1", L"3", L"#", L".jpg");
  const fs::path chosen = folder_.Path() / L"small.htm";
  ExpectSuccess(RunCommand(chosen));
  EXPECT_EQ(ReadWholeFile(chosen),
            Page(PageLink("http://host/pics/1.jpg", "1.jpg") + PageLink("http://host/pics/2.jpg", "2.jpg") +
                 PageLink("http://host/pics/3.jpg", "3.jpg")));
  EXPECT_EQ(form_->Gauge1().Percent(), 100);
}

// --- Ten million links ----------------------------------------------------

// Compares a file with the bytes handed in, block by block, without holding it whole.
class FileComparer {
 public:
  // The file is opened in binary mode so the CR LF pairs are compared exactly as written.
  explicit FileComparer(const fs::path& path) : in_(path, std::ios::binary) {}

  // Bytes are collected and compared only once 4 MiB (1 << 22) are pending. For ten million lines
  // of 69 bytes each, about 690 million bytes, that is roughly 165 reads instead of one read per
  // line.
  void Expect(std::string_view bytes) {
    pending_ += bytes;
    if (pending_.size() >= kBlock) Flush();
  }
  // True when every byte matched and the file has nothing more.
  bool Finish() {
    Flush();
    return mismatchAt_ < 0 && in_.peek() == std::char_traits<char>::eof();
  }
  long long MismatchAt() const { return mismatchAt_; }

 private:
  // After the first mismatch nothing more is read: pending bytes are dropped so the recorded
  // offset stays the first difference.
  void Flush() {
    if (mismatchAt_ >= 0 || pending_.empty()) {
      pending_.clear();
      return;
    }
    buffer_.resize(pending_.size());
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    const auto got = static_cast<std::size_t>(in_.gcount());
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      // A position beyond what gcount reports counts as a mismatch, so a short file fails at its
      // own length. For example, a 10-byte file checked against 12 expected bytes fails at offset
      // 10.
      if (i >= got || buffer_[i] != pending_[i]) {
        mismatchAt_ = offset_ + static_cast<long long>(i);
        break;
      }
    }
    // offset_ advances only by the bytes actually read, so MismatchAt is a position counted from
    // the start of the file.
    offset_ += static_cast<long long>(got);
    pending_.clear();
  }

  static constexpr std::size_t kBlock = 1 << 22;
  std::ifstream in_;
  std::string pending_, buffer_;
  // A mismatchAt_ of -1 means no difference has been found yet.
  long long offset_ = 0, mismatchAt_ = -1;
};

TEST_F(HostileInputTest, TenMillionLinksAreBuiltAndSavedAndTheTickerGoesOnAfterwards) {
  ShowForm();
  const std::string folder = "http://example.org/pics/";
  Fill(win::FromCp1251(Cp1251Text(folder)), L"1", L"10000000", L"00000000", L".jpg");
  ASSERT_TRUE(dialogs_.Seen().empty());
  const fs::path chosen = folder_.Path() / L"ten_million.htm";
  ExpectSuccess(RunCommand(chosen));

  // The gauge ends at the last number and at full percent.
  EXPECT_EQ(form_->Gauge1().Progress(), 10000000);
  EXPECT_EQ(form_->Gauge1().Percent(), 100);
  // The predicted size comes from the same request. The 8 matches the eight zeros typed and the
  // %08d used below.
  const auto predicted =
      LinkPageByteCount(test::RequestOf(folder, "1", "10000000", "00000000", ".jpg"), PageNumbers{1, 10000000, 8});
  ASSERT_TRUE(predicted.has_value());
  EXPECT_EQ(fs::file_size(chosen), *predicted);

  {
    // The block closes the comparer's stream before the file is removed further down, because
    // removing a file that is still open for reading can fail on Windows.
    FileComparer file(chosen);
    file.Expect(kPageHead);
    char line[128];
    for (int n = 1; n <= 10000000; ++n) {
      // Each line links to the number padded to eight digits, so n = 17 gives 00000017.jpg in both
      // the address and the text. The 128-character buffer holds the 69-character line.
      const int length =
          std::snprintf(line, sizeof line, "<a href=\"%s%08d.jpg\">%08d.jpg</a><br>\r\n", folder.c_str(), n, n);
      file.Expect(std::string_view(line, static_cast<std::size_t>(length)));
    }
    file.Expect(kPageTail);
    EXPECT_TRUE(file.Finish()) << "first difference at byte " << file.MismatchAt();
  }

  // The ticker stood still during the build; real ticks move it on again.
  for (int tick = 0; tick < 2; ++tick) {
    // PumpUntil waits up to five seconds for the tag to change. Two rounds show that ticks keep
    // coming, not just one late tick.
    const std::int32_t before = form_->Timer1Tag();
    EXPECT_TRUE(PumpUntil([&] { return form_->Timer1Tag() != before; })) << "no tick after the command";
  }

  // The error_code overload reports a failed removal as a message instead of throwing.
  std::error_code ec;
  EXPECT_TRUE(fs::remove(chosen, ec)) << ec.message();
}

// --- Long and unusual texts -----------------------------------------------

TEST_F(HostileInputTest, AHundredThousandCharacterFolderIsWrittenByteForByte) {
  ShowForm();
  // Latin, Cyrillic, blanks and the characters HTML would escape: nothing is escaped.
  const std::string pattern = "http://h/\xCF\xE0\xEF\xEA\xE0 \"&<>'\xA8\xB8/";
  std::string folder(100000, ' ');
  // The pattern repeats to fill exactly 100000 bytes; the last copy is cut wherever the length
  // runs out.
  for (std::size_t i = 0; i < folder.size(); ++i) folder[i] = pattern[i % pattern.size()];
  const std::wstring wide = win::FromCp1251(Cp1251Text(folder));
  // The assertion checks that each code-page byte became exactly one wide character.
  ASSERT_EQ(wide.size(), 100000u);
  Fill(wide, L"1", L"3", L"#", L".gif");
  ASSERT_EQ(form_->EditURL().Text(), wide) << "the field holds the whole text";

  const fs::path chosen = folder_.Path() / L"long.htm";
  ExpectSuccess(RunCommand(chosen));
  // The page holds the narrow folder bytes unchanged, without escapes, before each number.
  EXPECT_EQ(ReadWholeFile(chosen), Page(PageLink(folder + "1.gif", "1.gif") + PageLink(folder + "2.gif", "2.gif") +
                                        PageLink(folder + "3.gif", "3.gif")));
}

// One row of the table below. A null links means the command is expected to fail with report;
// otherwise it succeeds with those lines.
struct HostileCase {
  const char* what;
  const wchar_t* url;
  const wchar_t* first;
  const wchar_t* last;
  const wchar_t* zeros;
  const wchar_t* ext;
  int checkBoxes;         // the number check's messages while the fields are set
  const char* links;      // the page's link lines (Windows-1251), or null when the command fails
  const wchar_t* report;  // the default error report's text when it fails
};

// The fields are set in the order folder, extension, first, last, zeros.
const HostileCase kHostileCases[] = {
    {"a tab before the first number passes the field check but not the build", L"", L"\t5", L"7", L"#", L"", 0, nullptr,
     L"'\t5' is not a valid integer value."},
    {"a tab after the last number", L"", L"5", L"7\t", L"#", L"", 0, nullptr, L"'7\t' is not a valid integer value."},
    {"control characters alone are blank to the field check", L"", L"1", L"\x01\x02", L"#", L"", 0, nullptr,
     L"'\x01\x02' is not a valid integer value."},
    {"a Cyrillic letter in the first number", L"", L"1\x0416", L"2", L"#", L"", 1,
     "<a href=\"0\">0</a><br>\r\n<a href=\"1\">1</a><br>\r\n<a href=\"2\">2</a><br>\r\n", nullptr},
    {"a character outside the code page in the last number", L"", L"0", L"2\x4E2D", L"#", L"", 1,
     "<a href=\"0\">0</a><br>\r\n", nullptr},
    {"a Cyrillic Ze that looks like a three", L"", L"0", L"\x0417", L"#", L"", 1, "<a href=\"0\">0</a><br>\r\n",
     nullptr},
    {"tabs and control characters stay in folder and extension, byte for byte", L"http://h/\t\x043F\x0430\x1F/", L"1",
     L"2", L"\t\x01", L".jpg\t\x7F", 0,
     "<a href=\"http://h/\t\xEF\xE0\x1F/01.jpg\t\x7F\">01.jpg\t\x7F</a><br>\r\n"
     "<a href=\"http://h/\t\xEF\xE0\x1F/02.jpg\t\x7F\">02.jpg\t\x7F</a><br>\r\n",
     nullptr},
    {"characters outside the code page: references in links, one character of pad width each",
     L"http://h/\x00E9\U0001F600/", L"8", L"9", L"\U0001F600\x4E2D\x00E9", L".png", 0,
     "<a href=\"http://h/&#233;&#128512;/008.png\">008.png</a><br>\r\n"
     "<a href=\"http://h/&#233;&#128512;/009.png\">009.png</a><br>\r\n",
     nullptr},
    {"Cyrillic zeros re-check only the last number, which is below 0", L"", L"0", L"-1", L"\x0416\x0416\x0416", L"", 0,
     nullptr, L"Value must be between 1 and 2147483647."},
};

TEST_F(HostileInputTest, ControlCharactersTabsAndForeignLettersGiveThePredictedBoxesAndPages) {
  ShowForm();
  int index = 0;
  for (const HostileCase& c : kHostileCases) {
    SCOPED_TRACE(c.what);
    Fill(c.url, c.first, c.last, c.zeros, c.ext);
    // Every box raised while filling must be the bad-number message with the error caption and
    // icon, and their count must match the row.
    const auto checks = dialogs_.Seen();
    ASSERT_EQ(checks.size(), static_cast<std::size_t>(c.checkBoxes));
    for (const SeenDialog& box : checks) {
      EXPECT_EQ(box.text, kBadNumber);
      EXPECT_EQ(box.caption, kErrorCaption);
      EXPECT_TRUE(box.errorIcon);
    }

    // Each case saves to its own file, case1.htm onward, so a missing file cannot be confused with
    // an earlier case's page.
    const fs::path chosen = folder_.Path() / (L"case" + std::to_wstring(++index) + L".htm");
    const auto seen = RunCommand(chosen);
    // The row's links decide the outcome: success with the page built from them, or one error box
    // with the report and no file.
    if (c.links) {
      ExpectSuccess(seen);
      EXPECT_EQ(ReadWholeFile(chosen), Page(c.links));
    } else {
      ExpectOnlyBox(seen, c.report, app_->Title(), true);
      EXPECT_FALSE(fs::exists(chosen));
    }
  }
}

// --- What the clipboard holds at start ------------------------------------

void PutOnClipboard(UINT format, HANDLE data) {
  // OpenClipboard with no window, then EmptyClipboard drops every format, so only the handed one
  // remains.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  if (data) {
    ASSERT_NE(::SetClipboardData(format, data), nullptr);  // the clipboard owns it now
  }
  ::CloseClipboard();
}

HGLOBAL DibOf(int width, int height) {
  // Each row is padded to a multiple of four bytes. A width of 4 gives (4*24+31)/32 = 3 words, or
  // 12 bytes, so four rows take 48 bytes after the header.
  const std::size_t bits = static_cast<std::size_t>(((width * 24 + 31) / 32) * 4 * height);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + bits);
  // A failed allocation gives null, which PutOnClipboard then treats as nothing to put.
  if (!memory) return nullptr;
  auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalLock(memory));
  *header = {.biSize = sizeof(BITMAPINFOHEADER),
             .biWidth = width,
             .biHeight = height,
             .biPlanes = 1,
             .biBitCount = 24,
             .biCompression = BI_RGB,
             .biSizeImage = 0,
             .biXPelsPerMeter = 0,
             .biYPelsPerMeter = 0,
             .biClrUsed = 0,
             .biClrImportant = 0};
  ::GlobalUnlock(memory);
  return memory;
}

// What a single-line field of the system keeps of the clipboard's text: the
// pre-fill works on whatever the address field holds after its paste.
std::wstring WhatAFieldPastes() {
  // The reference field is a popup EDIT that is never shown. EM_SETLIMITTEXT with 0 lifts the
  // default limit so a megabyte paste is not cut short.
  win::UniqueWindow edit(::CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 100, 20, nullptr, nullptr,
                                           ::GetModuleHandleW(nullptr), nullptr));
  if (!edit) {
    ADD_FAILURE() << "no reference field: error " << ::GetLastError();
    return {};
  }
  ::SendMessageW(edit.get(), EM_SETLIMITTEXT, 0, 0);
  ::SendMessageW(edit.get(), WM_PASTE, 0, 0);
  return WindowText(edit.get());
}

// Another thread keeps the clipboard open, as a program does in the middle of copying.
class ClipboardHeldOpen {
 public:
  // The constructor blocks until the holding thread reports whether OpenClipboard succeeded. The
  // destructor releases that thread and joins it, so the clipboard stays held for exactly the
  // holder's lifetime.
  ClipboardHeldOpen() : thread_([this] { Hold(); }) { opened_ = opening_.get_future().get(); }
  ~ClipboardHeldOpen() {
    release_.set_value();
    thread_.join();
  }
  ClipboardHeldOpen(const ClipboardHeldOpen&) = delete;
  ClipboardHeldOpen& operator=(const ClipboardHeldOpen&) = delete;
  bool Opened() const { return opened_; }

 private:
  // CloseClipboard has to run on the same thread that opened the clipboard, so the thread waits
  // here for release before closing it.
  void Hold() {
    const bool opened = ::OpenClipboard(nullptr) != 0;
    opening_.set_value(opened);
    release_.get_future().wait();
    if (opened) ::CloseClipboard();
  }

  std::promise<bool> opening_;
  std::promise<void> release_;
  bool opened_ = false;
  // Declared last so both promises exist before the thread starts using them. The join in the
  // destructor body runs before they are destroyed.
  std::thread thread_;
};

enum class Clip { Text, Nothing, Bitmap, Dib, HeldOpen };

struct ClipboardCase {
  const char* what;
  Clip kind;
  std::wstring text;
};

// Repeats the pattern into exactly 1 << 20 (1048576) wide characters; the last copy is cut short.
std::wstring Megabyte(const std::wstring& pattern) {
  std::wstring text(1 << 20, L' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = pattern[i % pattern.size()];
  return text;
}

TEST_F(HostileInputTest, TheWindowComesUpWhateverTheClipboardHolds) {
  const std::wstring junk = Megabyte(L"\x041F\x0430\x043F\x043A\x0430 a/b.c ");
  const ClipboardCase cases[] = {
      {"a megabyte-long address", Clip::Text, L"http://HOST/" + junk + L"/017.jpg"},
      {"an address, a line break and a megabyte after it", Clip::Text, L"http://HOST/pics/017.jpg\r\n" + junk},
      {"a megabyte without any address", Clip::Text, Megabyte(L"\x0416 x.y/z ")},
      // Wine's field lays out a long run of digits in quadratic time, so the
      // number that overflows is long but not a megabyte.
      {"a megabyte with a first number far beyond 32 bits", Clip::Text,
       L"http://HOST/" + junk + L"/" + std::wstring(4096, L'7') + L".jpg"},
      {"nothing at all", Clip::Nothing, L""},
      {"only a bitmap", Clip::Bitmap, L""},
      {"only a device-independent bitmap", Clip::Dib, L""},
      {"an address on a clipboard that another thread holds open", Clip::HeldOpen, L"http://HOST/pics/017.jpg"},
  };
  for (const ClipboardCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ClipboardHeldOpen> holder;
    switch (c.kind) {
      case Clip::Text: SetClipboardText(c.text); break;
      // The address goes on the clipboard first and only then does another thread open it, so a
      // readable text format is present but cannot be read.
      case Clip::HeldOpen:
        SetClipboardText(c.text);
        holder.emplace();
        ASSERT_TRUE(holder->Opened());
        break;
      case Clip::Nothing: EmptyClipboardNow(); break;
      case Clip::Bitmap: {
        const BYTE bits[2] = {0xAA, 0x55};
        PutOnClipboard(CF_BITMAP, ::CreateBitmap(8, 2, 1, 1, bits));
        break;
      }
      case Clip::Dib: PutOnClipboard(CF_DIB, DibOf(4, 4)); break;
    }
    // For the non-text kinds, neither text format may be offered, so the field's paste finds
    // nothing at all.
    if (c.kind != Clip::Text && c.kind != Clip::HeldOpen) {
      ASSERT_FALSE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
      ASSERT_FALSE(::IsClipboardFormatAvailable(CF_TEXT));
    }

    // The prediction: the split of what a field holds after pasting.
    const std::wstring held = WhatAFieldPastes();
    if (holder) {
      EXPECT_EQ(held, L"") << "the clipboard cannot be read while another thread holds it";
    }
    // These are the defaults when no address is split: empty folder and extension, and a first
    // number of 0.
    std::wstring url, ext, begin = L"0";
    bool box = false;
    if (const auto parts = SplitCopiedAddress(win::ToCp1251(held))) {
      url = win::FromCp1251(parts->Folder);
      ext = win::FromCp1251(parts->Extension);
      begin = win::FromCp1251(parts->FirstNumber);
      // A box is expected only when the split gave a first number other than "0" that
      // CheckNumberText calls invalid. The form then starts with 0 in that field.
      box = begin != L"0" && CheckNumberText(parts->FirstNumber.Bytes()).Outcome == NumberCheck::Kind::Invalid;
      if (box) begin = L"0";
    }

    dialogs_.Clear();
    // The form is created only after the clipboard is prepared, because the pre-fill runs while it
    // starts.
    CreateForm();
    form_->Show(SW_SHOWNORMAL);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(form_->Handle()));
    EXPECT_EQ(::GetFocus(), form_->EditEnd().Window());
    const auto seen = dialogs_.Seen();
    ASSERT_EQ(seen.size(), box ? 1u : 0u);
    if (box) {
      EXPECT_EQ(seen[0].text, kBadNumber);
    }
    EXPECT_EQ(form_->EditURL().Text(), url) << Printable(form_->EditURL().Text());
    EXPECT_EQ(form_->EditExt().Text(), ext) << Printable(form_->EditExt().Text());
    EXPECT_EQ(form_->EditBegin().Text(), begin) << Printable(form_->EditBegin().Text());
    EXPECT_EQ(form_->EditEnd().Text(), L"");
    EXPECT_EQ(form_->EditZero().Text(), L"#");
    // The holder releases the clipboard, the form goes before app_, and the pump drains what their
    // destruction queued, so the next case starts a fresh form against its own clipboard.
    holder.reset();
    form_.reset();
    app_.reset();
    Pump();
  }
}

}  // namespace
}  // namespace marbelo::test
