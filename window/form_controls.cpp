// Each control of the table by Control: its window, where it stands and the
// push button a painted one clicks as.
#include "window/unit1.h"

namespace marbelo::win {
namespace {

// Where a window stands in its parent's client area (on the screen for the main window).
RECT PlaceInParent(HWND window) {
  // The cast treats the RECT as its two corner POINTs, so one MapWindowPoints call converts both
  // corners from screen coordinates into the parent's client coordinates.
  RECT place{};
  ::GetWindowRect(window, &place);
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

}  // namespace

// Only the five windowed kinds have a handle, and each painted kind answers nullptr. A windowed
// control whose window is not created yet also answers nullptr, through its empty handle.
HWND TForm1::Window(Control control) const noexcept {
  return store_.Visit(control,
                      Overloaded{
                          [](const FormWindow& form) { return form.window.get(); },
                          [](const PanelWindow& panel) { return panel.window.get(); },
                          [](const EditField& field) { return field.Window(); },
                          [](const ExtensionBox& extension) { return extension.field.Window(); },
                          [](const Spinner& spinner) { return spinner.Window(); },
                          [](const OneOf<RaisedFrame, PaintedLabel, SpeedButton, PaintedGauge, Glyph> auto&) -> HWND {
                            return nullptr;
                          },
                      });
}

RECT TForm1::Bounds(Control control) const noexcept {
  // A windowed control's place is read live from the system. A painted control's place is the
  // rectangle that LayOut stored in its object.
  if (const HWND window = Window(control)) return PlaceInParent(window);
  return store_.Visit(control, Overloaded{
                                   [](const OneOf<FormWindow, PanelWindow, EditField, ExtensionBox, Spinner> auto&) {
                                     // This branch is reached only when Window gave nullptr for a
                                     // windowed kind, so the answer is an all-zero rectangle.
                                     return RECT{};
                                   },  // not made yet
                                   [](const RaisedFrame& frame) { return frame.bounds; },
                                   [](const PaintedLabel& label) { return label.Bounds(); },
                                   [](const SpeedButton& button) { return button.button.bounds; },
                                   [](const PaintedGauge& gauge) { return gauge.look.bounds; },
                                   [](const Glyph& glyph) { return glyph.button.bounds; },
                               });
}

// Only speed buttons and glyphs carry a PushButton. The pointer refers into store_ and is null for
// every other kind, so a caller such as PostElementClick tests it before clicking.
PushButton* TForm1::Button(Control control) noexcept {
  return store_.Visit(control, Overloaded{
                                   [](SpeedButton& button) { return &button.button; },
                                   [](Glyph& glyph) { return &glyph.button; },
                                   [](OneOf<FormWindow, PanelWindow, EditField, ExtensionBox, Spinner, RaisedFrame,
                                            PaintedLabel, PaintedGauge> auto&) -> PushButton* { return nullptr; },
                               });
}

}  // namespace marbelo::win
