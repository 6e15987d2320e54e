// A long random session: typing into the five fields, spinner clicks, the
// button with its save dialog answered or cancelled, minimize and restore,
// clipboard changes. Every box the window shows is predicted from the rules
// beforehand. Afterwards the real program gets a random burst of its own and
// must end with exit code 0 on a close message.
//
// MARBELO_SOAK_ACTIONS sets the length (a short session by default) and
// MARBELO_SOAK_SEED repeats a session; scripts/soak runs a long one.
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/code_page.h"
#include "core/errors.h"
#include "core/page/link_page.h"
#include "tests/support/page_request_of.h"
#include "core/number/number_check.h"
#include "core/number/number_text.h"
#include "tests/window/support/form/form_fixture.h"
#include "tests/window/support/form/page_model.h"
#include "tests/window/support/form/program_controls.h"
#include "tests/window/support/form/program_process.h"
#include "win32/text_convert.h"
#include "tests/window/support/form/window_messages.h"

namespace marbelo::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using win::EditField;
using win::Spinner;

// Pages above this size are cut down before a click, so that a session stays quick.
constexpr std::uint64_t kPageLimit = 4u << 20;

unsigned long EnvironmentNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return end && *end == '\0' ? value : fallback;
}

// One box as the user saw it: a save dialog, or a message box's caption, text and icon.
struct Box {
  bool saveDialog = false;
  std::wstring caption;
  std::wstring text;
  bool errorIcon = false;

  static Box Save() { return {true, L"", L"", false}; }
  static Box Of(const SeenDialog& seen) {
    if (seen.saveDialog) return Save();
    return {false, seen.caption, seen.text, seen.errorIcon};
  }
  friend bool operator==(const Box&, const Box&) = default;
};

std::string Describe(const std::wstring& text) {
  return ::testing::PrintToString(text.size() > 60 ? text.substr(0, 60) + L"..." : text);
}

std::string Describe(const Box& box) {
  if (box.saveDialog) return "[save dialog]";
  std::ostringstream out;
  out << "[" << Describe(box.caption) << " " << Describe(box.text) << (box.errorIcon ? " error icon]" : "]");
  return out.str();
}

bool IsBadNumber(const std::wstring& fieldText) {
  return CheckNumberText(win::ToCp1251(fieldText).Bytes()).Outcome == NumberCheck::Kind::Invalid;
}

// Watches the change notifications of the number fields before the program
// gets them, and predicts from each real change of text whether the number
// check must show its message.
class ChangeObserver {
 public:
  ChangeObserver(win::TForm1& form, std::vector<Box>& predicted) : form_(form), predicted_(predicted) {
    begin_ = form.EditBegin().Text();
    end_ = form.EditEnd().Text();
    zero_ = form.EditZero().Text();
    attached_ = ::SetWindowSubclass(form.Panel1(), &ChangeObserver::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    if (!attached_) ADD_FAILURE() << "cannot watch the panel: error " << ::GetLastError();
  }
  ~ChangeObserver() {
    if (attached_) ::RemoveWindowSubclass(form_.Panel1(), &ChangeObserver::Proc, 1);
  }
  ChangeObserver(const ChangeObserver&) = delete;
  ChangeObserver& operator=(const ChangeObserver&) = delete;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
      reinterpret_cast<ChangeObserver*>(self)->Changed(reinterpret_cast<HWND>(lParam));
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
  }

  void Changed(HWND source) {
    const auto changed = [&](std::wstring& known) {
      std::wstring now = WindowText(source);
      if (now == known) return false;  // the same text again is no change
      known = std::move(now);
      return true;
    };
    bool bad = false;
    if (source == form_.EditBegin().Window()) {
      bad = changed(begin_) && IsBadNumber(begin_);
    } else if (source == form_.EditEnd().Window()) {
      bad = changed(end_) && IsBadNumber(end_);
    } else if (source == form_.EditZero().Window()) {
      bad = changed(zero_) && IsBadNumber(form_.EditEnd().Text());  // checks the last number
    }
    if (bad) predicted_.push_back({false, kErrorCaption, kBadNumber, true});
  }

  win::TForm1& form_;
  std::vector<Box>& predicted_;
  std::wstring begin_, end_, zero_;
  bool attached_ = false;
};

// Asks the window from another thread, now and then, whether it still answers.
class HangWatch {
 public:
  explicit HangWatch(HWND window) : window_(window), thread_([this] { Watch(); }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;
  int Hangs() const { return hangs_; }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      lock.unlock();
      DWORD_PTR result = 0;
      if (!::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) ++hangs_;
      lock.lock();
      wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stop_; });
    }
  }

  HWND window_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<int> hangs_{0};
  std::thread thread_;
};

// Random input, mostly what a user types into these fields.
class Typist {
 public:
  explicit Typist(std::uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Chance(int percent) { return Below(100) < percent; }

  // One character as UTF-16: one unit, or two for a character beyond the BMP.
  std::wstring Character() {
    const int r = Below(100);
    if (r < 30) return std::wstring(1, static_cast<wchar_t>(L'0' + Below(10)));
    if (r < 38) return Chance(50) ? L"-" : L"+";
    if (r < 42) return L"$";
    if (r < 46) return Chance(50) ? L"x" : L"X";
    if (r < 50) return L" ";
    if (r < 68) return Byte(0x21 + Below(0x5E));
    if (r < 80) return Byte(Chance(90) ? 0xC0 + Below(64) : (Chance(50) ? 0xA8 : 0xB8));  // Cyrillic
    if (r < 88) return Byte(1 + Below(31));                                               // control characters
    if (r < 94) return Byte(0x7F + Below(0x41));                                          // the rest of the code page
    static const wchar_t* const kForeign[] = {L"\x4E2D", L"\x00E9", L"\x0100", L"\x3000", L"\U0001F600"};
    return kForeign[Below(5)];
  }

  // What goes into a number field: mostly digits, with the blanks, signs and
  // prefixes that the check treats each in its own way.
  std::wstring NumberCharacter() {
    const int r = Below(100);
    if (r < 55) return std::wstring(1, static_cast<wchar_t>(L'0' + Below(10)));
    if (r < 65) return L" ";
    if (r < 69) return L"\t";
    if (r < 75) return Chance(50) ? L"-" : L"+";
    if (r < 79) return L"$";
    if (r < 83) return Chance(50) ? L"x" : L"X";
    if (r < 89) return std::wstring(1, static_cast<wchar_t>(L'A' + Below(6)));
    return Character();
  }

  std::wstring Characters(int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += Character();
    return text;
  }

  // Texts that are numbers or nearly so, as typed into the number fields.
  std::wstring NumberLike() {
    static const wchar_t* const kEdges[] = {
        L"",     L"  ",         L"\t",         L" 7",          L"7 ",        L"\t7",        L"7\t", L"$1F", L"x1f",
        L"0X1f", L"-$10",       L"+5",         L"-",           L"$",         L"0x",         L"1 2", L"007", L"65541",
        L"-1",   L"2147483647", L"2147483648", L"-2147483648", L"$FFFFFFFF", L"$100000000", L"--1", L"+-1", L"0x0x1"};
    switch (Below(4)) {
      case 0: return kEdges[Below(static_cast<int>(std::size(kEdges)))];
      case 1: return win::FromCp1251(Cp1251Text(IntToText(static_cast<std::int32_t>(random_()))));
      default: return std::to_wstring(Below(120));
    }
  }

  std::uint32_t Next() { return random_(); }

 private:
  static std::wstring Byte(int byte) { return win::FromCp1251(Cp1251Text(Text(1, static_cast<char>(byte)))); }
  std::mt19937 random_;
};

struct SoakCounts {
  int actions = 0;
  int boxes = 0;  // message boxes, save dialogs not counted
  int pages = 0;
  int crashes = 0;
  int hangs = 0;
};

class SoakTest : public FormTest {
 protected:
  // The session on TForm1 in this process; stops at the first box that leaves the prediction.
  void RunSession(Typist& typist, int actions, SoakCounts& counts);
  // A burst of random messages to the real program in a process of its own.
  void RunProgramBurst(Typist& typist, int actions, SoakCounts& counts);
  void ForgetTheLastSession() {
    predicted_.clear();
    log_.clear();
    shadowGauge_ = GaugeRules();
    quitPosted_ = false;
  }

 private:
  enum class Action { Type, SetText, SpinnerArrow, SpinnerNotice, Button, Minimize, Clipboard };

  EditField& Field(int index) {
    EditField* fields[] = {&form_->EditURL(), &form_->EditBegin(), &form_->EditEnd(), &form_->EditZero(),
                           &form_->EditExt()};
    return *fields[index];
  }
  static const char* FieldName(int index) {
    static const char* const kNames[] = {"EditURL", "EditBegin", "EditEnd", "EditZero", "EditExt"};
    return kNames[index];
  }
  // The edit control that takes the typing: the field, or the combo box's own edit.
  static HWND TypingTarget(HWND field) {
    HWND inner = ::FindWindowExW(field, nullptr, L"Edit", nullptr);
    return inner ? inner : field;
  }

  void Type(Typist& typist);
  void SetText(Typist& typist);
  void SetField(EditField& field, const std::wstring& text) {
    ::SendMessageW(field.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Pump();
  }
  void ClickArrow(Typist& typist);
  void SpinnerNotice(Typist& typist);
  void ClickButton(Typist& typist, SoakCounts& counts);
  void MinimizeAndRestore();
  void ChangeClipboard(Typist& typist);
  void KeepPageSmall(Typist& typist);
  std::optional<std::uint64_t> PageBytes();
  void CheckSpinners();

  std::vector<Box> predicted_;
  std::deque<std::string> log_;  // the last actions, for a failure's message
  GaugeRules shadowGauge_;       // the gauge as its rules say
  ScratchFolder folder_;
};

void SoakTest::Type(Typist& typist) {
  const int index = typist.Below(5);
  const bool numberField = (index == 1 || index == 2) && typist.Chance(70);
  const HWND target = TypingTarget(Field(index).Window());
  const int count = 1 + typist.Below(6);
  std::wstring typed;
  for (int i = 0; i < count; ++i) {
    ::SetFocus(target);
    if (i == 0) {
      const int length = ::GetWindowTextLengthW(target);
      const int from = typist.Below(length + 1), to = typist.Below(length + 1);
      ::SendMessageW(target, EM_SETSEL, static_cast<WPARAM>(from), to);
    }
    const std::wstring c = numberField ? typist.NumberCharacter() : typist.Character();
    typed += c;
    for (wchar_t unit : c) ::PostMessageW(target, WM_CHAR, unit, 1);
    Pump();
  }
  log_.push_back(std::string("type into ") + FieldName(index) + " " + Describe(typed));
}

void SoakTest::SetText(Typist& typist) {
  const int index = typist.Below(5);
  const bool number = (index == 1 || index == 2) && typist.Chance(70);
  const std::wstring text = number ? typist.NumberLike() : typist.Characters(typist.Below(12));
  log_.push_back(std::string("set ") + FieldName(index) + " to " + Describe(text));
  SetField(Field(index), text);
}

void SoakTest::ClickArrow(Typist& typist) {
  Spinner& spinner = typist.Chance(50) ? form_->UpDown1() : form_->UpDown2();
  const bool up = typist.Chance(50);
  RECT client;
  ::GetClientRect(spinner.Window(), &client);
  const int quarter = client.bottom / 4;
  POINT at{client.right / 2, up ? quarter : client.bottom - quarter};
  // The real pointer goes there too, so that no mouse move of the system takes the press away.
  POINT screen = at;
  ::ClientToScreen(spinner.Window(), &screen);
  ::SetCursorPos(screen.x, screen.y);
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::SendMessageW(spinner.Window(), WM_MOUSEMOVE, 0, where);
  ::SendMessageW(spinner.Window(), WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::SendMessageW(spinner.Window(), WM_LBUTTONUP, 0, where);
  Pump();
  log_.push_back(std::string(&spinner == &form_->UpDown1() ? "UpDown1" : "UpDown2") + (up ? " up" : " down"));
}

void SoakTest::SpinnerNotice(Typist& typist) {
  // The control's own report of a step: its new position, then the scroll notification.
  Spinner& spinner = typist.Chance(50) ? form_->UpDown1() : form_->UpDown2();
  ::SendMessageW(spinner.Window(), UDM_SETPOS, 0, MAKELPARAM(typist.Below(101), 0));
  const auto position = static_cast<WORD>(::SendMessageW(spinner.Window(), UDM_GETPOS, 0, 0));
  ::SendMessageW(form_->Panel1(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position),
                 reinterpret_cast<LPARAM>(spinner.Window()));
  Pump();
  log_.push_back(std::string(&spinner == &form_->UpDown1() ? "UpDown1" : "UpDown2") + " reports " +
                 std::to_string(position));
}

std::optional<std::uint64_t> SoakTest::PageBytes() {
  std::int32_t first = 0, last = 0;
  try {
    last = TextToInt(win::ToCp1251(form_->EditEnd().Text()).Bytes());
    first = TextToInt(win::ToCp1251(form_->EditBegin().Text()).Bytes());
  } catch (const EConvertError&) {
    return 0;  // the build stops at once
  }
  const std::string zeros = win::ToCp1251(form_->EditZero().Text()).Bytes();
  return LinkPageByteCount(
      test::RequestOf(win::ToCp1251(form_->EditURL().Text(), Unmappable::HtmlReference).Bytes(), "0", "0", zeros,
                      win::ToCp1251(form_->EditExt().Text(), Unmappable::HtmlReference).Bytes()),
      PageNumbers{first, last, zeros.size()});
}

void SoakTest::KeepPageSmall(Typist& typist) {
  // Through the fields, as a user would: the number check runs on each.
  const auto tooBig = [&] {
    const auto bytes = PageBytes();
    return !bytes || *bytes > kPageLimit;
  };
  if (tooBig()) SetField(form_->EditEnd(), std::to_wstring(typist.Below(60)));
  if (tooBig()) SetField(form_->EditBegin(), std::to_wstring(typist.Below(60)));
  if (tooBig()) {
    SetField(form_->EditZero(), L"#");
    SetField(form_->EditURL(), L"");
    SetField(form_->EditExt(), L"");
  }
}

void SoakTest::ClickButton(Typist& typist, SoakCounts& counts) {
  KeepPageSmall(typist);
  static const wchar_t* const kNames[] = {L"page", L"page.htm", L"page.html", L"list", L"sub.dir\\list"};
  const bool cancel = typist.Chance(25);
  const fs::path chosen = folder_.Path() / kNames[typist.Below(5)];
  predicted_.push_back(Box::Save());
  std::optional<std::string> page;
  if (!cancel) {
    // The page and the gauge from their rules, the texts as the window converts them.
    const ModelBuild build =
        ModelPage(win::ToCp1251(form_->EditURL().Text(), Unmappable::HtmlReference).Bytes(),
                  win::ToCp1251(form_->EditBegin().Text()).Bytes(), win::ToCp1251(form_->EditEnd().Text()).Bytes(),
                  win::ToCp1251(form_->EditZero().Text()).Bytes(),
                  win::ToCp1251(form_->EditExt().Text(), Unmappable::HtmlReference).Bytes(), shadowGauge_,
                  [](std::string_view text) { return Cp1251ToUtf8(text); });
    page = build.page;
    if (page) {
      predicted_.push_back({false, kInformationCaption, kSuccess, false});
    } else {
      predicted_.push_back({false, app_->Title(), win::FromUtf8(build.failure), true});
    }
  }
  log_.push_back(cancel ? "button, dialog cancelled" : "button, saved as " + chosen.string());

  dialogs_.AnswerSaveDialog(cancel ? L"" : chosen.wstring());
  const POINT at = Centre(form_->SpeedButton1Bounds());
  const HWND panel = form_->Panel1();
  ::SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  ::SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pump();

  if (page) {
    const fs::path written = AddHtmExtension(chosen);
    EXPECT_EQ(ReadWholeFile(written), *page) << "the page at " << written.string();
    ++counts.pages;
  }
  EXPECT_EQ(form_->Gauge1().Progress(), shadowGauge_.progress);
  EXPECT_EQ(form_->Gauge1().MaxValue(), shadowGauge_.maxValue);
}

void SoakTest::MinimizeAndRestore() {
  const POINT at = Centre(form_->Image3Bounds());
  ::SendMessageW(form_->Panel2(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::SendMessageW(form_->Panel2(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pump();
  EXPECT_TRUE(::IsIconic(form_->Handle())) << "the minimize glyph did not minimize";
  ::ShowWindow(form_->Handle(), SW_RESTORE);
  Pump();
  EXPECT_FALSE(::IsIconic(form_->Handle()));
  log_.push_back("minimize and restore");
}

void SoakTest::ChangeClipboard(Typist& typist) {
  switch (typist.Below(4)) {
    case 0:
      SetClipboardText(typist.Characters(typist.Below(300)));
      log_.push_back("clipboard: random text");
      break;
    case 1:
      SetClipboardText(L"http://h/p/" + typist.NumberLike() + L".jpg");
      log_.push_back("clipboard: an address");
      break;
    case 2:
      EmptyClipboardNow();
      log_.push_back("clipboard: emptied");
      break;
    default: {
      const BYTE bits[2] = {0xAA, 0x55};
      if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::SetClipboardData(CF_BITMAP, ::CreateBitmap(8, 2, 1, 1, bits));  // the clipboard owns it now
        ::CloseClipboard();
      }
      log_.push_back("clipboard: a bitmap");
    }
  }
}

// Where a field holds a number in the spinner's range, the spinner stands at it.
void SoakTest::CheckSpinners() {
  const std::pair<EditField*, Spinner*> pairs[] = {{&form_->EditBegin(), &form_->UpDown1()},
                                                   {&form_->EditEnd(), &form_->UpDown2()}};
  for (const auto& [field, spinner] : pairs) {
    const NumberCheck check = CheckNumberText(win::ToCp1251(field->Text()).Bytes());
    ASSERT_NE(check.Outcome, NumberCheck::Kind::Invalid) << "a field kept a bad number: " << Describe(field->Text());
    if (check.Outcome != NumberCheck::Kind::Number) continue;
    const int position = SpinnerPosition(check.Value);
    if (position < 0 || position > 100) continue;
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(::SendMessageW(spinner->Window(), UDM_GETPOS, 0, 0))), position)
        << Describe(field->Text());
  }
}

void SoakTest::RunSession(Typist& typist, int actions, SoakCounts& counts) {
  CreateForm();
  form_->Show(SW_SHOWNORMAL);
  Pump();
  dialogs_.Clear();
  fs::create_directories(folder_.Path() / L"sub.dir");
  ChangeObserver observer(*form_, predicted_);
  HangWatch hangWatch(form_->Handle());

  std::discrete_distribution<int> pick({30, 18, 10, 6, 10, 4, 4});
  std::mt19937 picker(typist.Next());
  for (int i = 0; i < actions; ++i) {
    switch (static_cast<Action>(pick(picker))) {
      case Action::Type: Type(typist); break;
      case Action::SetText: SetText(typist); break;
      case Action::SpinnerArrow: ClickArrow(typist); break;
      case Action::SpinnerNotice: SpinnerNotice(typist); break;
      case Action::Button: ClickButton(typist, counts); break;
      case Action::Minimize: MinimizeAndRestore(); break;
      case Action::Clipboard: ChangeClipboard(typist); break;
    }
    ++counts.actions;
    if (log_.size() > 12) log_.pop_front();

    const auto seen = dialogs_.Seen();
    bool same = seen.size() == predicted_.size();
    for (std::size_t k = 0; same && k < seen.size(); ++k) same = Box::Of(seen[k]) == predicted_[k];
    if (!same) {
      std::ostringstream report;
      report << "after action " << i + 1 << " the boxes left the prediction.\nLast actions:\n";
      for (const std::string& line : log_) report << "  " << line << "\n";
      const std::size_t from =
          std::min(seen.size(), predicted_.size()) > 6 ? std::min(seen.size(), predicted_.size()) - 6 : 0;
      report << "seen:";
      for (std::size_t k = from; k < seen.size(); ++k) report << "\n  " << Describe(Box::Of(seen[k]));
      report << "\npredicted:";
      for (std::size_t k = from; k < predicted_.size(); ++k) report << "\n  " << Describe(predicted_[k]);
      ADD_FAILURE() << report.str();
      break;
    }
    CheckSpinners();
    if (::testing::Test::HasFailure()) {
      std::ostringstream report;
      for (const std::string& line : log_) report << "  " << line << "\n";
      ADD_FAILURE() << "stopped after action " << i + 1 << "; last actions:\n" << report.str();
      break;
    }
  }
  for (const SeenDialog& seen : dialogs_.Seen()) counts.boxes += seen.saveDialog ? 0 : 1;

  // Still answering: a message from another thread comes back while the loop runs.
  auto answer = std::async(std::launch::async, [window = form_->Handle()] {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result) != 0;
  });
  while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  if (!answer.get()) ++counts.hangs;
  counts.hangs += hangWatch.Hangs();

  ::SendMessageW(form_->Handle(), WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(form_->FormCloseRuns(), 1);
  EXPECT_TRUE(quitPosted_) << "a close message ends the loop";
}

// --- The real program ------------------------------------------------------

void SoakTest::RunProgramBurst(Typist& typist, int actions, SoakCounts& counts) {
  // Nothing the pre-fill would object to: its message would come before the window.
  SetClipboardText(typist.Chance(50) ? L"http://h/pics/" + std::to_wstring(typist.Below(1000)) + L".jpg"
                                     : typist.Characters(typist.Below(40)));
  ProgramProcess program;
  const HWND form = program.WaitForWindow();
  ASSERT_NE(form, nullptr) << "the program did not come up";
  DWORD process = 0;
  ::GetWindowThreadProcessId(form, &process);
  // A message the pre-fill may show comes before the window.
  for (const std::wstring& text : AnswerDialogsOf(process)) {
    EXPECT_EQ(text, kBadNumber);
    ++counts.boxes;
  }
  const ProgramControls controls = FindControls(form);
  ASSERT_EQ(controls.fields.size(), 5u);
  ASSERT_EQ(controls.spinners.size(), 2u);

  // Waits until the program has handled what it was sent and shows nothing.
  const auto settle = [&] {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
      for (const std::wstring& text : AnswerDialogsOf(process)) {
        EXPECT_EQ(text, kBadNumber) << "the only box that typing and spinners bring up";
        ++counts.boxes;
      }
      DWORD_PTR result = 0;
      if (::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result) && VisibleDialogsOf(process).empty()) {
        return true;
      }
    }
    return false;
  };

  for (int i = 0; i < actions && ::IsWindow(form); ++i) {
    const int r = typist.Below(100);
    if (r < 60) {
      const HWND field = controls.fields[static_cast<std::size_t>(typist.Below(5))];
      for (wchar_t unit : typist.Character()) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(field, WM_CHAR, unit, 1, SMTO_NORMAL, 100, &result);
      }
    } else if (r < 80) {
      const HWND spinner = controls.spinners[static_cast<std::size_t>(typist.Below(2))];
      const LPARAM where = MAKELPARAM(8, typist.Chance(50) ? 4 : 15);
      ::PostMessageW(spinner, WM_LBUTTONDOWN, MK_LBUTTON, where);
      ::PostMessageW(spinner, WM_LBUTTONUP, 0, where);
    } else if (r < 90) {
      ClickCreateButton(controls);
    } else {
      const LPARAM glyph = MAKELPARAM(15, 8);  // the minimize glyph on Panel2
      ::PostMessageW(controls.panel2, WM_LBUTTONDOWN, MK_LBUTTON, glyph);
      ::PostMessageW(controls.panel2, WM_LBUTTONUP, 0, glyph);
      const auto deadline = Clock::now() + std::chrono::seconds(5);
      while (!::IsIconic(form) && Clock::now() < deadline) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      }
      EXPECT_TRUE(::IsIconic(form)) << "the minimize glyph of the program";
      ::ShowWindow(form, SW_RESTORE);
    }
    ++counts.actions;
    if (!settle()) ++counts.hangs;
  }
  if (!::IsWindow(form)) {
    ++counts.crashes;
    ADD_FAILURE() << "the program ended during the burst: exit code " << program.WaitForExit();
    return;
  }
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) ++counts.hangs;

  // The close request comes alone, or while the save dialog or the number
  // check's box is open; what the dialog is then told does not matter.
  const int ending = typist.Below(4);
  const fs::path named = folder_.Path() / L"closing.htm";
  HWND dialog = nullptr;
  if (ending == 1 || ending == 2) {
    ClickCreateButton(controls);
    dialog = WaitForDialogOf(process);
  } else if (ending == 3) {
    ::SendMessageTimeoutW(controls.fields[1], WM_CHAR, L'z', 1, SMTO_NORMAL, 1000, &result);  // EditBegin
    dialog = WaitForDialogOf(process);
  }
  ::SendMessageTimeoutW(form, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &result);
  if (dialog && ::IsWindowVisible(dialog)) {
    const HWND name = SaveDialogNameField(dialog);
    if (name && ending == 1) ::SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(named.c_str()));
    ClickDialogButton(dialog, name && ending == 2 ? IDCANCEL : IDOK);
  }
  const DWORD code = program.WaitForExit();
  if (code != 0) ++counts.crashes;
  static const char* const kEndings[] = {"alone", "during the save dialog, then a name confirmed",
                                         "during the save dialog, then cancelled", "during the number check's box"};
  EXPECT_EQ(code, 0u) << "exit code after a close request " << kEndings[ending];
  EXPECT_FALSE(fs::exists(named)) << "a page was written after the close request";
}

// Without MARBELO_SOAK_SEED the sessions of these seeds run, so that a
// failure repeats; scripts/soak picks fresh ones. The first is the seed of a
// long session that once ended in a crash.
constexpr std::uint32_t kFixedSeeds[] = {2369266544u, 1u, 4004110871u};

TEST_F(SoakTest, ARandomSessionShowsExactlyThePredictedBoxesAndEndsCleanly) {
  const int actions = static_cast<int>(EnvironmentNumber("MARBELO_SOAK_ACTIONS", 200));
  std::vector<std::uint32_t> seeds(std::begin(kFixedSeeds), std::end(kFixedSeeds));
  if (std::getenv("MARBELO_SOAK_SEED")) seeds = {static_cast<std::uint32_t>(EnvironmentNumber("MARBELO_SOAK_SEED", 0))};
  for (const std::uint32_t seed : seeds) {
    std::printf("soak: seed=%u (MARBELO_SOAK_SEED=%u repeats this session)\n", seed, seed);
    std::fflush(stdout);
    Typist typist(seed);
    SoakCounts counts;
    ForgetTheLastSession();
    RunSession(typist, actions, counts);
    form_.reset();
    app_.reset();
    Pump();
    RunProgramBurst(typist, std::max(40, actions / 10), counts);
    std::printf("soak: actions=%d boxes=%d pages=%d crashes=%d hangs=%d\n", counts.actions, counts.boxes, counts.pages,
                counts.crashes, counts.hangs);
    std::fflush(stdout);
    EXPECT_EQ(counts.crashes, 0) << "seed " << seed;
    EXPECT_EQ(counts.hangs, 0) << "seed " << seed;
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace marbelo::test
