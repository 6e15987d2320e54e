// Through the real window: the clipboard is set before the form is
// built, and FormCreate pastes, splits and fills the fields.
#include <cstdint>
#include <string>

#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/window_messages.h"

#include <commctrl.h>

namespace marbelo::test {
namespace {

struct PrefillCase {
  const wchar_t* clipboard;
  const wchar_t* url;
  const wchar_t* ext;
  const wchar_t* begin;
  std::int16_t upDown1;
  bool box;  // the number check's error message, shown before the window
  int runs;  // how often the number check ran
};

// HOST stands for any host: its own dots do not count, a "/" follows them.
const PrefillCase kCases[] = {
    // The worked examples.
    {L"http://HOST/pics/017.jpg", L"http://HOST/pics/", L".jpg", L"017", 17, false, 1},
    {L"http://HOST/pics/017", L"", L"", L"0", 0, false, 0},
    {L"http://HOST/pics/img.017.jpg", L"http://HOST/pics/", L".017.jpg", L"0", 0, true, 2},
    {L"http://HOST/pics/.jpg", L"http://HOST/pics/", L".jpg", L"", 0, false, 1},
    // No "http:": nothing is filled, the pasted text is cleared away.
    {L"HTTP://HOST/pics/017.jpg", L"", L"", L"0", 0, false, 0},
    {L"Http://HOST/pics/017.jpg", L"", L"", L"0", 0, false, 0},
    {L"https://HOST/pics/017.jpg", L"", L"", L"0", 0, false, 0},
    {L"ftp://HOST/pics/017.jpg", L"", L"", L"0", 0, false, 0},
    {L"word", L"", L"", L"0", 0, false, 0},
    // No "." after the last "/", or the only "/" at position 1.
    {L"http://HOST/pics/", L"", L"", L"0", 0, false, 0},
    {L"http://HOST/a.b/017", L"", L"", L"0", 0, false, 0},
    {L"/http:017.jpg", L"", L"", L"0", 0, false, 0},
    // No "/" at all: split, but the name part is no number.
    {L"http:017.jpg", L"", L".jpg", L"0", 0, true, 2},
    // A first number of "0" is no change of EditBegin: no check runs.
    {L"http://HOST/pics/0.jpg", L"http://HOST/pics/", L".jpg", L"0", 0, false, 0},
    {L"http://HOST/pics/00.jpg", L"http://HOST/pics/", L".jpg", L"00", 0, false, 1},
    // Queries stay in the extension; a "/" in the query moves the split.
    {L"http://HOST/pics/017.jpg?s=1.5", L"http://HOST/pics/", L".jpg?s=1.5", L"017", 17, false, 1},
    {L"http://HOST/get?f=/a/017.jpg", L"http://HOST/get?f=/a/", L".jpg", L"017", 17, false, 1},
    // Text before "http:" stays in the folder; blanks stay in their parts and the check trims.
    {L"see http://HOST/pics/017.jpg", L"see http://HOST/pics/", L".jpg", L"017", 17, false, 1},
    {L" http://HOST/pics/ 017 .jpg ", L" http://HOST/pics/", L".jpg ", L" 017 ", 17, false, 1},
    {L"http://HOST/pics/017.", L"http://HOST/pics/", L".", L"017", 17, false, 1},
    {L"http://HOST/pics/$1F.gif", L"http://HOST/pics/", L".gif", L"$1F", 31, false, 1},
    {L"http://HOST/pics/250.jpg", L"http://HOST/pics/", L".jpg", L"250", 250, false, 1},
    // No "/" after the host: the split is at the host's first dot.
    {L"http://www.example.com", L"http://", L".example.com", L"0", 0, true, 2},
    // Characters beyond Windows-1251 stay exactly as pasted.
    {L"http://HOST/Картинки/017.jpg", L"http://HOST/Картинки/", L".jpg", L"017", 17, false, 1},
    {L"http://HOST/Ёлка №1/017.jpg", L"http://HOST/Ёлка №1/", L".jpg", L"017", 17, false, 1},
    {L"http://HOST/图片/017.jpg", L"http://HOST/图片/", L".jpg", L"017", 17, false, 1},
    {L"http://HOST/Müller ŁÓdź/017.jpg", L"http://HOST/Müller ŁÓdź/", L".jpg", L"017", 17, false, 1},
    {L"http://HOST/\U0001F600x/017.jpg", L"http://HOST/\U0001F600x/", L".jpg", L"017", 17, false, 1},
    {L"http://HOST/\xFF0F\x2024/017.jpg", L"http://HOST/\xFF0F\x2024/", L".jpg", L"017", 17, false, 1},
    // The one-line address field pastes the clipboard's first line only.
    {L"http://HOST/pics/017.jpg\r\nhttp://HOST/b/5.gif", L"http://HOST/pics/", L".jpg", L"017", 17, false, 1},
    {L"see below:\r\nhttp://HOST/pics/017.jpg", L"", L"", L"0", 0, false, 0},
    {L"http://HOST/pics/017.jpg\x2024x", L"http://HOST/pics/", L".jpg\x2024x", L"017", 17, false, 1},
};

class PrefillTest : public FormTest {
 protected:
  void ExpectStartingState(const std::string& what) {
    EXPECT_EQ(form_->EditURL().Text(), L"") << what;
    EXPECT_EQ(form_->EditExt().Text(), L"") << what;
    EXPECT_EQ(form_->EditBegin().Text(), L"0") << what;
    EXPECT_EQ(form_->EditEnd().Text(), L"") << what;
    EXPECT_EQ(form_->EditZero().Text(), L"#") << what;
    EXPECT_EQ(form_->UpDown1().Remembered(), 0) << what;
    EXPECT_EQ(form_->ChangeHandlerRuns(), 0) << what;
    EXPECT_TRUE(dialogs_.Seen().empty()) << what;
  }

  void Rebuild() {
    form_.reset();
    app_.reset();
    Pump();
    dialogs_.Clear();
  }
};

TEST_F(PrefillTest, TheCopiedAddressFillsFolderExtensionAndFirstNumber) {
  for (const PrefillCase& c : kCases) {
    const std::string what = ::testing::PrintToString(std::wstring(c.clipboard));
    SCOPED_TRACE(what);
    SetClipboardText(c.clipboard);
    CreateForm();
    // Still inside the start: the window has not been shown.
    ASSERT_FALSE(::IsWindowVisible(form_->Handle()));

    const auto seen = dialogs_.Seen();
    ASSERT_EQ(seen.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(seen[0].text, kBadNumber);
      EXPECT_EQ(seen[0].caption, kErrorCaption);
      EXPECT_TRUE(seen[0].errorIcon);
      EXPECT_FALSE(seen[0].formVisible) << "the message comes before the window";
    }
    EXPECT_EQ(form_->EditURL().Text(), c.url);
    EXPECT_EQ(form_->EditExt().Text(), c.ext);
    EXPECT_EQ(form_->EditBegin().Text(), c.begin);
    EXPECT_EQ(form_->UpDown1().Remembered(), c.upDown1);
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(::SendMessageW(form_->UpDown1().Window(), UDM_GETPOS, 0, 0))),
              c.upDown1 < 0 ? 0 : (c.upDown1 > 100 ? 100 : c.upDown1));
    EXPECT_EQ(form_->ChangeHandlerRuns(), c.runs);
    // The other fields keep their starting values.
    EXPECT_EQ(form_->EditEnd().Text(), L"");
    EXPECT_EQ(form_->EditZero().Text(), L"#");
    EXPECT_EQ(form_->UpDown2().Remembered(), 0);
    EXPECT_EQ(::SendMessageW(form_->EditExt().Window(), CB_GETCURSEL, 0, 0), CB_ERR);

    EXPECT_TRUE(::IsWindowEnabled(form_->Handle())) << "the box gave the window back";

    // The pre-fill ran once, at creation: showing the window changes nothing.
    form_->Show(SW_SHOWNORMAL);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(form_->Handle()));
    EXPECT_EQ(::GetFocus(), form_->EditEnd().Window());
    EXPECT_EQ(dialogs_.Seen().size(), c.box ? 1u : 0u);
    EXPECT_EQ(form_->EditURL().Text(), c.url);
    EXPECT_EQ(form_->EditBegin().Text(), c.begin);
    EXPECT_EQ(form_->ChangeHandlerRuns(), c.runs);
    Rebuild();
  }
}

TEST_F(PrefillTest, AnEmptyClipboardChangesNothing) {
  EmptyClipboardNow();
  CreateForm();
  ExpectStartingState("empty clipboard");
}

TEST_F(PrefillTest, AnEmptyTextChangesNothing) {
  SetClipboardText(L"");
  CreateForm();
  ExpectStartingState("empty text");
}

TEST_F(PrefillTest, AClipboardWithOnlyABitmapChangesNothing) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  const BYTE bits[2] = {0xAA, 0x55};
  HBITMAP bitmap = ::CreateBitmap(8, 2, 1, 1, bits);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(::SetClipboardData(CF_BITMAP, bitmap), nullptr);  // the clipboard owns it now
  ::CloseClipboard();
  ASSERT_FALSE(::IsClipboardFormatAvailable(CF_UNICODETEXT));
  CreateForm();
  ExpectStartingState("bitmap only");
}

TEST_F(PrefillTest, TheClipboardIsReadOnlyWhileTheWindowIsBuilt) {
  SetClipboardText(L"http://HOST/pics/017.jpg");
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
  ASSERT_EQ(form_->EditBegin().Text(), L"017");
  // Another address copied while the tool runs is not read.
  SetClipboardText(L"http://HOST/other/5.gif");
  Pump();
  EXPECT_EQ(form_->EditURL().Text(), L"http://HOST/pics/");
  EXPECT_EQ(form_->EditExt().Text(), L".jpg");
  EXPECT_EQ(form_->EditBegin().Text(), L"017");
  EXPECT_EQ(form_->UpDown1().Remembered(), 17);
  EXPECT_TRUE(dialogs_.Seen().empty());
}

}  // namespace
}  // namespace marbelo::test
