// What the window paints, as a screen reader is told it: the labels, the
// button, the gauge and the glyphs as elements of the window or panel that
// paints them, with their live places and states; the fields as their
// labels name them; and the window's answers to WM_GETOBJECT.
#include <string_view>

#include "core/number/number_text.h"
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

}  // namespace

std::optional<PaintedElement> TForm1::Element(Control control) const {
  using Answer = std::optional<PaintedElement>;
  // While a dialog or box of the program is open the window takes no input, and no press.
  const LONG pressable = ::IsWindowEnabled(Handle()) ? 0 : STATE_SYSTEM_UNAVAILABLE;
  return store_.Visit(
      control,
      Overloaded{
          [&](const PaintedLabel& label) -> Answer {
            LONG state = STATE_SYSTEM_READONLY;
            if (!label.enabled) state |= STATE_SYSTEM_UNAVAILABLE;
            // The ticker changes five times a second: it is read when asked, never announced.
            if (control == Control::Subj) state |= STATE_SYSTEM_MARQUEED;
            return PaintedElement{WithoutBrackets(label.caption), ROLE_SYSTEM_STATICTEXT, L"", label.Bounds(), state};
          },
          [&](const SpeedButton& button) -> Answer {
            const LONG look =
                (button.button.hot ? STATE_SYSTEM_HOTTRACKED : 0) | (button.button.pressed ? STATE_SYSTEM_PRESSED : 0);
            // The default push button: Enter in any field runs it.
            return PaintedElement{WithoutBrackets(button.caption),
                                  ROLE_SYSTEM_PUSHBUTTON,
                                  L"",
                                  button.button.bounds,
                                  STATE_SYSTEM_DEFAULT | look | pressable,
                                  kPress,
                                  L"Enter"};
          },
          [](const PaintedGauge& gauge) -> Answer {
            return PaintedElement{L"", ROLE_SYSTEM_PROGRESSBAR, GaugeText(gauge.model.Percent()), gauge.look.bounds,
                                  STATE_SYSTEM_READONLY};
          },
          // By the name the table gives it.
          [&](const Glyph& glyph) -> Answer {
            return PaintedElement{
                Look(control).text, ROLE_SYSTEM_PUSHBUTTON, L"", glyph.button.bounds, pressable, kPress};
          },
          // A frame only outlines: it is nothing to read. A window is an object of its own.
          [](const OneOf<RaisedFrame, FormWindow, PanelWindow, EditField, ExtensionBox, Spinner> auto&) -> Answer {
            return std::nullopt;
          },
      });
}

std::vector<PaintedElement> TForm1::PaintedElements(HWND window) const {
  std::vector<PaintedElement> elements;
  for (const ControlGeometry& row : kGeometry) {
    if (row.control == row.parent || Window(row.parent) != window) continue;
    if (std::optional<PaintedElement> element = Element(row.control)) elements.push_back(std::move(*element));
  }
  return elements;
}

std::size_t TForm1::ElementIndex(Control control) const {
  std::size_t index = 0;
  for (const ControlGeometry& row : kGeometry) {
    if (row.control == control) break;
    if (row.control != row.parent && row.parent == Geometry(control).parent && Element(row.control)) ++index;
  }
  return index;
}

bool TForm1::PostElementClick(HWND window, std::size_t index) {
  for (const ControlGeometry& row : kGeometry) {
    if (row.control == row.parent || Window(row.parent) != window || !Element(row.control)) continue;
    if (index-- == 0) return Button(row.control) && PostClick(row.control);
  }
  return false;
}

void TForm1::MakeAccessible() {
  std::array<HWND, kHolders.size()> paintingWindows{};
  for (std::size_t i = 0; i < kHolders.size(); ++i) paintingWindows[i] = Window(kHolders[i]);
  accessibility_ = std::make_unique<FormAccessibility>(*this, paintingWindows);
  // Each field and spinner as its label reads.
  for (Control control : kLabelled) {
    accessibility_->NameControl(Window(control), store_.As<PaintedLabel>(Look(control).label).caption);
  }
}

void TForm1::GaugeRedrawn() {
  // The gauge is redrawn for a new maximum too: only a new percentage is news.
  const int percent = Gauge1().Percent();
  if (!accessibility_ || percent == notifiedPercent_) return;
  notifiedPercent_ = percent;
  accessibility_->ValueChanged(Window(Geometry(Control::Gauge1).parent), ElementIndex(Control::Gauge1));
}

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
