/*
 * Drives the page command through the shown form. Each test fills the five fields, tells the save
 * dialog how to answer, then clicks SpeedButton1 with mouse messages sent to Panel1. It then
 * checks the written file, the recorded boxes, the gauge and the line list. Fill clears the
 * recorded boxes, so every count a test makes starts from its own click. Files go into a scratch
 * folder that belongs to the fixture, so tests can count what a command left there.
 */
#include <filesystem>

#include "tests/window/support/form/form_fixture.h"
#include "tests/support/page_frame.h"
#include "tests/window/support/form/window_messages.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class PageCommandTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
  }

  // The press and the release can fall on different points, which lets a test release off the
  // button; Pump then dispatches whatever the click posted.
  void ClickButton(POINT downAt, POINT upAt) {
    const HWND panel = form_->Panel1();
    ::SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(downAt.x, downAt.y));
    ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(downAt.x, downAt.y));
    ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(upAt.x, upAt.y));
    Pump();
  }
  void ClickButton() {
    // Pressing and releasing on the same point, the centre of the button's bounds, is an ordinary
    // click.
    const POINT centre = Centre(form_->SpeedButton1Bounds());
    ClickButton(centre, centre);
  }

  // Setting EditBegin and EditEnd runs their number check, and a text meant to fail later can
  // raise a box here; the Clear at the end drops any such box, so the tests' Seen counts hold only
  // what the click caused.
  void Fill(const std::wstring& url, const std::wstring& first, const std::wstring& last, const std::wstring& zeros,
            const std::wstring& ext) {
    form_->EditURL().SetText(url);
    form_->EditBegin().SetText(first);
    form_->EditEnd().SetText(last);
    form_->EditZero().SetText(zeros);
    form_->EditExt().SetText(ext);
    dialogs_.Clear();
  }

  ScratchFolder folder_;
};

TEST_F(PageCommandTest, WritesTheByteExactPageAndShowsTheSuccessBox) {
  Fill(L"http://host/pics/", L"8", L"11", L"000", L".jpg");
  const fs::path chosen = folder_.Path() / L"list.html";
  dialogs_.AnswerSaveDialog(chosen.wstring());
  ClickButton();

  // A zeros field of "000" pads each number to three digits, so 8..11 gives 008, 009, 010 and 011,
  // one link each, in order.
  EXPECT_EQ(ReadWholeFile(chosen),
            Page(PageLink("http://host/pics/008.jpg", "008.jpg") + PageLink("http://host/pics/009.jpg", "009.jpg") +
                 PageLink("http://host/pics/010.jpg", "010.jpg") + PageLink("http://host/pics/011.jpg", "011.jpg")));
  const auto seen = dialogs_.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].saveDialog);
  EXPECT_EQ(seen[1].text, kSuccess);
  EXPECT_EQ(seen[1].caption, kInformationCaption);
  EXPECT_TRUE(seen[1].informationIcon);
  EXPECT_EQ(form_->Gauge1().Percent(), 100);
  // The list in the window holds exactly the bytes written to the file.
  EXPECT_EQ(form_->Lines()->Text(), ReadWholeFile(chosen));
}

TEST_F(PageCommandTest, ANameWithoutAnyDotGetsHtmAndIsOfferedNextTime) {
  Fill(L"", L"1", L"1", L"#", L"");
  const fs::path chosen = folder_.Path() / L"list";
  dialogs_.AnswerSaveDialog(chosen.wstring());
  ClickButton();
  EXPECT_TRUE(fs::exists(folder_.Path() / L"list.htm"));
  EXPECT_FALSE(fs::exists(chosen));
  // Three boxes follow: the answered save dialog, the success box, then the cancelled dialog,
  // which offers the name with ".htm" already added.
  EXPECT_EQ(form_->SaveDialog1().FileName, chosen.wstring() + L".htm");

  dialogs_.CancelSaveDialog();
  ClickButton();
  const auto seen = dialogs_.Seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[2].saveDialog);
  EXPECT_TRUE(seen[2].offeredName.ends_with(L"list.htm"))
      << std::string(seen[2].offeredName.begin(), seen[2].offeredName.end());
}

TEST_F(PageCommandTest, ADotInTheFolderKeepsTheNameWithoutExtension) {
  Fill(L"", L"1", L"2", L"#", L".gif");
  // The dot in "my.pages" belongs to the folder, not the name, so "list" is written as it stands.
  fs::create_directories(folder_.Path() / L"my.pages");
  const fs::path chosen = folder_.Path() / L"my.pages" / L"list";
  dialogs_.AnswerSaveDialog(chosen.wstring());
  ClickButton();
  EXPECT_EQ(ReadWholeFile(chosen), Page(PageLink("1.gif", "1.gif") + PageLink("2.gif", "2.gif")));
  EXPECT_EQ(form_->SaveDialog1().FileName, chosen.wstring());
}

TEST_F(PageCommandTest, CancelChangesNothing) {
  // An earlier page, two links 8 and 9, in the list and in its file.
  Fill(L"x/", L"8", L"9", L"#", L"");
  const fs::path earlier = folder_.Path() / L"old.htm";
  dialogs_.AnswerSaveDialog(earlier.wstring());
  ClickButton();
  const std::string page = Page(PageLink("x/8", "8") + PageLink("x/9", "9"));
  ASSERT_EQ(ReadWholeFile(earlier), page);

  Fill(L"y/", L"1", L"5", L"000", L".gif");
  dialogs_.CancelSaveDialog();
  ClickButton();
  const auto seen = dialogs_.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].saveDialog);
  EXPECT_EQ(form_->SaveDialog1().FileName, earlier.wstring());
  // Two links give 6 lines here, and three give 7 in the missing-folder test; cancelling leaves
  // the earlier run's 9 of 9 on the gauge.
  EXPECT_EQ(form_->Lines()->Count(), 6u);
  EXPECT_EQ(form_->Lines()->Text(), page) << "the list keeps the last page built";
  EXPECT_EQ(form_->Gauge1().Progress(), 9);
  EXPECT_EQ(form_->Gauge1().MaxValue(), 9);
  EXPECT_EQ(ReadWholeFile(earlier), page);
  // Only old.htm is in the folder: the cancelled command created nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
}

struct FailureCase {
  const wchar_t* first;
  const wchar_t* last;
  const wchar_t* report;
};

TEST_F(PageCommandTest, BadNumbersReachTheErrorReportAndWriteNoFile) {
  const FailureCase cases[] = {
      {L"0", L"", L"'' is not a valid integer value."},
      {L"1", L"-1", L"Value must be between 1 and 2147483647."},
      {L"1", L"5 ", L"'5 ' is not a valid integer value."},
  };
  for (const FailureCase& c : cases) {
    // Each case reuses page.htm, so the check that it does not exist covers every case. The report
    // is the last box whatever came before it.
    Fill(L"", c.first, c.last, L"#", L"");
    dialogs_.AnswerSaveDialog((folder_.Path() / L"page.htm").wstring());
    ClickButton();
    const auto seen = dialogs_.Seen();
    ASSERT_GE(seen.size(), 2u);
    const SeenDialog& report = seen.back();
    EXPECT_EQ(report.text, c.report);
    EXPECT_EQ(report.caption, app_->Title());
    EXPECT_TRUE(report.errorIcon);
    EXPECT_FALSE(fs::exists(folder_.Path() / L"page.htm"));
  }
  // The program goes on: the next command works.
  Fill(L"", L"1", L"1", L"#", L"");
  dialogs_.AnswerSaveDialog((folder_.Path() / L"page.htm").wstring());
  ClickButton();
  EXPECT_TRUE(fs::exists(folder_.Path() / L"page.htm"));
}

TEST_F(PageCommandTest, AFolderThatDoesNotExistGivesTheCreateError) {
  Fill(L"", L"1", L"3", L"#", L"");
  const fs::path chosen = folder_.Path() / L"missing" / L"page.htm";
  dialogs_.AnswerSaveDialog(chosen.wstring());
  ClickButton();
  const auto seen = dialogs_.Seen();
  ASSERT_EQ(seen.size(), 2u);
  // The system's reason follows the quoted path; only its closing full stop is checked.
  EXPECT_TRUE(seen[1].text.starts_with(L"Cannot create file \"" + chosen.wstring() + L"\". "))
      << std::string(seen[1].text.begin(), seen[1].text.end());
  EXPECT_TRUE(seen[1].text.ends_with(L".")) << "the report adds its full stop";
  EXPECT_FALSE(seen[1].text.ends_with(L"..")) << "the system's own full stop is dropped";
  EXPECT_EQ(form_->Lines()->Count(), 7u) << "the page stays built";
}

TEST_F(PageCommandTest, TextsOutsideTheCodePageBecomeCharacterReferencesInLinks) {
  // Characters the code page holds are written as its bytes. Others become decimal references:
  // U+4E2D is 20013 and U+1F600 is 128512.
  Fill(L"http://host/фото/\u4E2D/", L"1", L"1", L"#", L".jpg\U0001F600");
  const fs::path chosen = folder_.Path() / L"\u4E2D.htm";  // the path keeps any character
  dialogs_.AnswerSaveDialog(chosen.wstring());
  ClickButton();
  const std::string number = "1.jpg&#128512;";
  EXPECT_EQ(ReadWholeFile(chosen), Page(PageLink("http://host/\xF4\xEE\xF2\xEE/&#20013;/" + number, number)));
}

TEST_F(PageCommandTest, ThePressMustEndOverTheButton) {
  Fill(L"", L"1", L"1", L"#", L"");
  const RECT button = form_->SpeedButton1Bounds();
  // The release lands 5 pixels above and left of the button's top-left corner, so the press does
  // not count as a click and no dialog opens.
  ClickButton(Centre(button), {button.left - 5, button.top - 5});
  EXPECT_TRUE(dialogs_.Seen().empty());
  EXPECT_EQ(::GetFocus(), form_->EditEnd().Window()) << "the button never takes the focus";
}

}  // namespace
}  // namespace marbelo::test
