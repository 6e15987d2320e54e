/*
 * Builds the application and main form for each test and drives the window's thread by hand. Pump
 * drains the queue as the program's loop does, routing keys through IsDialogMessage. TearDown
 * destroys the form before the application, then pumps what destruction posted.
 */
#include "tests/window/support/form/form_fixture.h"

#include <cstring>

namespace marbelo::test {

void FormTest::SetUp() { EmptyClipboardNow(); }

void FormTest::CreateForm() {
  app_ = std::make_unique<win::TApplication>();
  // The form takes the application by reference, so app_ is made first and reset last.
  form_ = std::make_unique<win::TForm1>(*app_);
}

void FormTest::ShowForm() {
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
}

void FormTest::TearDown() {
  form_.reset();
  app_.reset();
  Pump();
}

void FormTest::Pump() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is noted, not obeyed, so a test can check for a quit request and keep pumping.
    if (message.message == WM_QUIT) {
      quitPosted_ = true;
      continue;
    }
    if (form_ && ::IsDialogMessageW(form_->Handle(), &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

void SetClipboardText(const std::wstring& text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  // The byte count includes the NUL terminator that CF_UNICODETEXT needs. For example, "ab" takes
  // 3 × 2 = 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(memory, nullptr);
  std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
  ::GlobalUnlock(memory);
  // Once SetClipboardData succeeds the system owns the memory, so it is not freed here.
  ASSERT_NE(::SetClipboardData(CF_UNICODETEXT, memory), nullptr);
  ::CloseClipboard();
}

void EmptyClipboardNow() {
  if (::OpenClipboard(nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

}  // namespace marbelo::test
