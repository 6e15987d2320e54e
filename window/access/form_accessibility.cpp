#include "window/access/form_accessibility.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/number_text.h"
#include "window/unit1.h"

namespace marbelo::win {
namespace {

constexpr wchar_t kPress[] = L"Press";

// "[ Создать ]" is read as "Создать": the brackets only decorate.
std::wstring WithoutBrackets(std::wstring_view caption) {
  std::wstring_view text = TrimBlanks(caption);
  if (text.size() >= 2 && text.front() == L'[' && text.back() == L']') {
    text = TrimBlanks(text.substr(1, text.size() - 2));
  }
  return std::wstring(text);
}

bool IsHost(ControlKind kind) { return kind == ControlKind::Form || kind == ControlKind::Panel; }

}  // namespace

FormAccessibility::FormAccessibility(TForm1& form) : form_(form) {
  // Each field and spinner as its label reads.
  for (const ControlRow& row : kControls) {
    if (row.label != row.control) fieldNames_.Name(form.Window(row.control), form.Label(row.label).caption);
  }
}

FormAccessibility::~FormAccessibility() {
  for (ComPtr<AccessibleWindow>& object : objects_) {
    if (object) object->Disconnect();
  }
}

std::size_t FormAccessibility::HostIndex(Control host) noexcept {
  return Row(host).kind == ControlKind::Form ? 0 : 1 + SlotOf(host);
}

std::optional<Control> FormAccessibility::HostOf(HWND window) const {
  for (const ControlRow& row : kControls) {
    if (IsHost(row.kind) && window && window == form_.Window(row.control)) return row.control;
  }
  return std::nullopt;
}

std::optional<LRESULT> FormAccessibility::ClientObject(HWND host, WPARAM wParam, LPARAM lParam) {
  const std::optional<Control> which = HostOf(host);
  if (!which || destroyed_[HostIndex(*which)] || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
    return std::nullopt;
  }
  ComPtr<AccessibleWindow>& object = objects_[HostIndex(*which)];
  if (!object) {
    const Control h = *which;
    object = AccessibleWindow::Create(host, L"", {[this, h] { return Describe(h); },
                                                  [this, h](std::size_t index) { return Press(h, index); }});
  }
  if (!object) return std::nullopt;
  return ::LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object.get()));
}

void FormAccessibility::HostDestroyed(HWND host) noexcept {
  const std::optional<Control> which = HostOf(host);
  if (!which) return;
  destroyed_[HostIndex(*which)] = true;
  if (ComPtr<AccessibleWindow>& object = objects_[HostIndex(*which)]) {
    object->Disconnect();
    object.reset();
  }
}

void FormAccessibility::GaugeRedrawn(int percent) {
  // The gauge is redrawn for a new maximum too: only a new percentage is news.
  if (percent == notifiedPercent_) return;
  notifiedPercent_ = percent;
  const Control host = Row(Control::Gauge1).parent;
  const std::vector<Control> painted = PaintedOn(host);
  const auto index = std::find(painted.begin(), painted.end(), Control::Gauge1) - painted.begin();
  ::NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, form_.Window(host), OBJID_CLIENT, static_cast<LONG>(index + 1));
}

std::vector<Control> FormAccessibility::PaintedOn(Control host) {
  // A frame only outlines: it is nothing to read.
  std::vector<Control> painted;
  for (const ControlRow& row : kControls) {
    if (row.parent == host && row.control != host && !IsWindowed(row.kind) && row.kind != ControlKind::Frame) {
      painted.push_back(row.control);
    }
  }
  return painted;
}

PaintedElement FormAccessibility::Element(Control control) const {
  // While a dialog or box of the program is open the window takes no input, and no press.
  const LONG pressable = ::IsWindowEnabled(form_.Handle()) ? 0 : STATE_SYSTEM_UNAVAILABLE;
  const ControlRow& row = Row(control);
  switch (row.kind) {
    case ControlKind::Label: {
      const PaintedLabel& label = form_.Label(control);
      LONG state = STATE_SYSTEM_READONLY;
      if (!label.enabled) state |= STATE_SYSTEM_UNAVAILABLE;
      // The ticker changes five times a second: it is read when asked, never announced.
      if (control == Control::Subj) state |= STATE_SYSTEM_MARQUEED;
      return {WithoutBrackets(label.caption), ROLE_SYSTEM_STATICTEXT, L"", label.Bounds(), state};
    }
    case ControlKind::PushButton: {
      const SpeedButton& button = form_.SpeedButton1();
      const LONG look = (button.button.hot ? STATE_SYSTEM_HOTTRACKED : 0) |
                        (button.button.pressed ? STATE_SYSTEM_PRESSED : 0);
      // The default push button: Enter in any field runs it.
      return {WithoutBrackets(button.caption), ROLE_SYSTEM_PUSHBUTTON, L"", button.button.bounds,
              STATE_SYSTEM_DEFAULT | look | pressable, kPress, L"Enter"};
    }
    case ControlKind::Gauge:
      return {L"", ROLE_SYSTEM_PROGRESSBAR, GaugeText(form_.Gauge1().Percent()), form_.Bounds(control),
              STATE_SYSTEM_READONLY};
    default:  // a glyph, by the name the table gives it
      return {row.text, ROLE_SYSTEM_PUSHBUTTON, L"", form_.Bounds(control), pressable, kPress};
  }
}

std::vector<PaintedElement> FormAccessibility::Describe(Control host) const {
  std::vector<PaintedElement> elements;
  for (Control control : PaintedOn(host)) elements.push_back(Element(control));
  if (!::IsWindowVisible(form_.Window(host))) {
    for (PaintedElement& element : elements) element.state |= STATE_SYSTEM_INVISIBLE;
  }
  return elements;
}

bool FormAccessibility::Press(Control host, std::size_t index) {
  const std::vector<Control> painted = PaintedOn(host);
  if (index >= painted.size()) return false;
  const ControlKind kind = Row(painted[index]).kind;
  if (kind != ControlKind::PushButton && kind != ControlKind::Glyph) return false;
  return form_.PostClick(painted[index]);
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
