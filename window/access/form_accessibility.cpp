#include "window/access/form_accessibility.h"

#include <string_view>
#include <utility>

#include "window/unit1.h"

namespace marbelo::win {
namespace {

constexpr wchar_t kPress[] = L"Press";
constexpr wchar_t kImage1Name[] = L"Закрыть";
constexpr wchar_t kImage3Name[] = L"Свернуть";

// The order of the painted elements of each window, which is also their child ids less one.
constexpr std::size_t kSpeedButton1Index = 0, kGauge1Index = 1;
constexpr std::size_t kImage3Index = 0, kImage1Index = 1;
constexpr int kSubj = 0;  // TForm1::Label's number for the ticker

std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

// "[ Создать ]" is read as "Создать": the brackets only decorate.
std::wstring WithoutBrackets(std::wstring_view caption) {
  std::wstring_view text = TrimBlanks(caption);
  if (text.size() >= 2 && text.front() == L'[' && text.back() == L']') {
    text = TrimBlanks(text.substr(1, text.size() - 2));
  }
  return std::wstring(text);
}

PaintedElement StaticText(const PaintedLabel& label, std::wstring name, LONG state = 0) {
  if (!label.enabled) state |= STATE_SYSTEM_UNAVAILABLE;
  return {std::move(name), ROLE_SYSTEM_STATICTEXT, L"", label.Bounds(), STATE_SYSTEM_READONLY | state};
}

}  // namespace

FormAccessibility::FormAccessibility(TForm1& form) : form_(form) {
  // Each field as its label reads, each spinner as its field.
  const std::pair<HWND, int> fields[] = {
      {form.EditURL().Window(), 2}, {form.EditExt().Window(), 3},  {form.EditBegin().Window(), 4},
      {form.UpDown1().Window(), 4}, {form.EditEnd().Window(), 5},  {form.UpDown2().Window(), 5},
      {form.EditZero().Window(), 6},
  };
  for (const auto& [window, label] : fields) fieldNames_.Name(window, form.Label(label).caption);
}

FormAccessibility::~FormAccessibility() {
  for (ComPtr<AccessibleWindow>& object : objects_) {
    if (object) object->Disconnect();
  }
}

std::optional<FormAccessibility::Host> FormAccessibility::HostOf(HWND window) const {
  for (Host host : {kForm, kPanel1, kPanel2}) {
    if (window && window == Window(host)) return host;
  }
  return std::nullopt;
}

HWND FormAccessibility::Window(Host host) const {
  switch (host) {
    case kForm:
      return form_.Handle();
    case kPanel1:
      return form_.Panel1();
    default:
      return form_.Panel2();
  }
}

std::optional<LRESULT> FormAccessibility::ClientObject(HWND host, WPARAM wParam, LPARAM lParam) {
  const std::optional<Host> which = HostOf(host);
  if (!which || destroyed_[*which] || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
    return std::nullopt;
  }
  ComPtr<AccessibleWindow>& object = objects_[*which];
  if (!object) {
    const Host h = *which;
    object = AccessibleWindow::Create(host, L"", {[this, h] { return Describe(h); },
                                                  [this, h](std::size_t index) { return Press(h, index); }});
  }
  if (!object) return std::nullopt;
  return ::LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object.get()));
}

void FormAccessibility::HostDestroyed(HWND host) noexcept {
  const std::optional<Host> which = HostOf(host);
  if (!which) return;
  destroyed_[*which] = true;
  if (ComPtr<AccessibleWindow>& object = objects_[*which]) {
    object->Disconnect();
    object.reset();
  }
}

void FormAccessibility::GaugeRedrawn(int percent) {
  // The gauge is redrawn for a new maximum too: only a new percentage is news.
  if (percent == notifiedPercent_) return;
  notifiedPercent_ = percent;
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, form_.Panel1(), OBJID_CLIENT, static_cast<LONG>(kGauge1Index + 1));
}

std::vector<PaintedElement> FormAccessibility::Describe(Host host) const {
  // While a dialog or box of the program is open the window takes no input, and no press.
  const LONG pressable = ::IsWindowEnabled(form_.Handle()) ? 0 : STATE_SYSTEM_UNAVAILABLE;
  std::vector<PaintedElement> elements;
  switch (host) {
    case kForm:
      elements.push_back(StaticText(form_.Label(1), WithoutBrackets(form_.Label(1).caption)));
      // The ticker changes five times a second: it is read when asked, never announced.
      elements.push_back(StaticText(form_.Label(kSubj), form_.Label(kSubj).caption, STATE_SYSTEM_MARQUEED));
      break;
    case kPanel1: {
      const SpeedButtonState& button = form_.SpeedButton1State();
      const LONG look = (button.hot ? STATE_SYSTEM_HOTTRACKED : 0) | (button.pressed ? STATE_SYSTEM_PRESSED : 0);
      // The default push button: Enter in any field runs it.
      elements.push_back({WithoutBrackets(button.caption), ROLE_SYSTEM_PUSHBUTTON, L"", button.bounds,
                          STATE_SYSTEM_DEFAULT | look | pressable, kPress, L"Enter"});
      elements.push_back({L"", ROLE_SYSTEM_PROGRESSBAR, GaugeText(form_.Gauge1().Percent()), form_.Gauge1Bounds(),
                          STATE_SYSTEM_READONLY});
      for (int number = 2; number <= 7; ++number) {
        elements.push_back(StaticText(form_.Label(number), form_.Label(number).caption));
      }
      break;
    }
    default:
      elements.push_back({kImage3Name, ROLE_SYSTEM_PUSHBUTTON, L"", form_.Image3Bounds(), pressable, kPress});
      elements.push_back({kImage1Name, ROLE_SYSTEM_PUSHBUTTON, L"", form_.Image1Bounds(), pressable, kPress});
      break;
  }
  if (!::IsWindowVisible(Window(host))) {
    for (PaintedElement& element : elements) element.state |= STATE_SYSTEM_INVISIBLE;
  }
  return elements;
}

bool FormAccessibility::Press(Host host, std::size_t index) {
  if (host == kPanel1 && index == kSpeedButton1Index) return form_.PostAction(PaintedAction::SpeedButton1Click);
  if (host == kPanel2 && index == kImage3Index) return form_.PostAction(PaintedAction::Image3Click);
  if (host == kPanel2 && index == kImage1Index) return form_.PostAction(PaintedAction::Image1Click);
  return false;
}

// --- The form's hooks ----------------------------------------------------------

LRESULT TForm1::AccessibleObject(HWND window, WPARAM wParam, LPARAM lParam) {
  if (accessibility_) {
    if (const std::optional<LRESULT> answer = accessibility_->ClientObject(window, wParam, lParam)) return *answer;
  }
  return ::DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
}

void TForm1::OnHostDestroyed(HWND window) noexcept {
  if (accessibility_) accessibility_->HostDestroyed(window);
}

}  // namespace marbelo::win
