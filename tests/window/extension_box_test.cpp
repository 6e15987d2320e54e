/*
 * Drives the form's extension box with typed characters and checks the text it offers and the tail
 * it selects after each key. SetUp shows the form and focuses the box, and Type sends each
 * character to whatever holds focus and pumps after it, so each completion runs before the next
 * key arrives.
 */
#include "tests/window/support/form/form_fixture.h"

namespace marbelo::test {
namespace {

class ExtensionBoxTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShowForm();
    ::SetFocus(form_->EditExt().Window());
    Pump();
  }
  void Type(const std::wstring& keys) {
    for (wchar_t key : keys) {
      ::SendMessageW(::GetFocus(), WM_CHAR, key, 1);
      Pump();
    }
  }
  std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    ::SendMessageW(form_->EditExt().Window(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
};

TEST_F(ExtensionBoxTest, TypingCompletesWithTheFirstItemAndTypingOnReplacesTheRest) {
  Type(L".g");
  EXPECT_EQ(form_->EditExt().Text(), L".gpeg");
  // After ".g" the caret stands at 2 and the offered "peg" is selected up to 5, so the next typed
  // key replaces that selection.
  EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{5}));
  Type(L"i");
  EXPECT_EQ(form_->EditExt().Text(), L".gif");
  Type(L"\b");  // deleting the offered rest completes nothing
  EXPECT_EQ(form_->EditExt().Text(), L".gi");
  Type(L"x");
  EXPECT_EQ(form_->EditExt().Text(), L".gix") << "a text no item begins with stays as typed";
}

}  // namespace
}  // namespace marbelo::test
