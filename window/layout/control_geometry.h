#pragma once
// Where every control of the main window stands and what kind of control it
// is: the part of the table of controls that is plain numbers, so that the
// placement builds and is tested on every system. The rest of each row (its
// styles, text and colours) is control_table.h's.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/window_models/layout_scale.h"

namespace marbelo::win {

// Every control of the main window, the window itself first, in the order in
// which the layout creates them: a panel before what it holds, the windowed
// controls of a parent in their tab order.
enum class Control : std::uint8_t {
  Form1,
  Bevel1,
  Label1,
  Subj,
  Panel1,
  SpeedButton1,
  Gauge1,
  Label2,
  Label3,
  Label4,
  Label5,
  Label6,
  Label7,
  EditEnd,
  EditBegin,
  EditURL,
  UpDown1,
  UpDown2,
  EditZero,
  EditExt,
  Panel2,
  Image3,
  Image1,
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Control::Image1) + 1;

constexpr std::size_t IndexOf(Control control) noexcept { return static_cast<std::size_t>(control); }

enum class ControlKind : std::uint8_t {
  Form,        // the main window
  Panel,       // a child window that paints its face and the painted controls on it
  Edit,        // a one-line field
  ComboBox,    // an editable drop-down box
  Spinner,     // an up-down control
  Frame,       // painted: a raised frame
  Label,       // painted: one line of text, as wide as its text
  PushButton,  // painted: a flat button with a caption
  Gauge,       // painted: a horizontal progress bar with its percentage
  Glyph,       // painted: a picture that clicks
};

struct ControlGeometry {
  Control control;
  const char* name;
  ControlKind kind;
  Control parent;  // the window itself for the window
  // At 96 pixels per inch, in the parent's client area (the window's: where
  // it stands before its first show, and its client size). A label's width
  // follows its text, a glyph's size its picture.
  Rect box;
  Anchors anchors;
};

namespace detail {
using enum Control;
using enum ControlKind;
constexpr Anchors kAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;
constexpr int kGlyph = kDesignGlyphSize;

// clang-format off
inline constexpr std::array<ControlGeometry, kControlCount> kGeometry = {{
    // control     name            kind        parent  box at 96 dpi                     anchors
    {Form1,        "Form1",        Form,       Form1,  Rect::Box(143, 138, 488, 136),    kDefaultAnchors},
    {Bevel1,       "Bevel1",       Frame,      Form1,  Rect::Box(0, 0, 488, 22),         kAnchorLeft | kAnchorTop | kAnchorRight},
    {Label1,       "Label1",       Label,      Form1,  Rect::Box(8, 4, 0, 13),           kDefaultAnchors},
    {Subj,         "Subj",         Label,      Form1,  Rect::Box(176, 4, 0, 13),         kDefaultAnchors},
    {Panel1,       "Panel1",       Panel,      Form1,  Rect::Box(0, 22, 488, 114),       kAll},
    {SpeedButton1, "SpeedButton1", PushButton, Panel1, Rect::Box(344, 49, 137, 35),      kDefaultAnchors},
    {Gauge1,       "Gauge1",       Gauge,      Panel1, Rect::Box(8, 89, 473, 17),        kAnchorLeft | kAnchorRight | kAnchorBottom},
    {Label2,       "Label2",       Label,      Panel1, Rect::Box(8, 8, 0, 13),           kDefaultAnchors},
    {Label3,       "Label3",       Label,      Panel1, Rect::Box(400, 8, 0, 13),         kDefaultAnchors},
    {Label4,       "Label4",       Label,      Panel1, Rect::Box(8, 48, 0, 13),          kDefaultAnchors},
    {Label5,       "Label5",       Label,      Panel1, Rect::Box(120, 48, 0, 13),        kDefaultAnchors},
    {Label6,       "Label6",       Label,      Panel1, Rect::Box(240, 48, 0, 13),        kDefaultAnchors},
    {Label7,       "Label7",       Label,      Panel1, Rect::Box(248, 8, 0, 13),         kDefaultAnchors},
    {EditEnd,      "EditEnd",      Edit,       Panel1, Rect::Box(120, 64, 81, 19),       kDefaultAnchors},
    {EditBegin,    "EditBegin",    Edit,       Panel1, Rect::Box(8, 64, 81, 19),         kDefaultAnchors},
    {EditURL,      "EditURL",      Edit,       Panel1, Rect::Box(8, 24, 385, 19),        kDefaultAnchors},
    {UpDown1,      "UpDown1",      Spinner,    Panel1, Rect::Box(90, 63, 16, 20),        kDefaultAnchors},
    {UpDown2,      "UpDown2",      Spinner,    Panel1, Rect::Box(202, 63, 16, 20),       kDefaultAnchors},
    {EditZero,     "EditZero",     Edit,       Panel1, Rect::Box(240, 64, 97, 19),       kDefaultAnchors},
    {EditExt,      "EditExt",      ComboBox,   Panel1, Rect::Box(400, 24, 81, 21),       kDefaultAnchors},
    {Panel2,       "Panel2",       Panel,      Form1,  Rect::Box(432, 2, 54, 18),        kAnchorTop | kAnchorRight},
    // The minimize glyph stands left of the close glyph, and a screen reader meets it first.
    {Image3,       "Image3",       Glyph,      Panel2, Rect::Box(8, 1, kGlyph, kGlyph),  kDefaultAnchors},
    {Image1,       "Image1",       Glyph,      Panel2, Rect::Box(32, 1, kGlyph, kGlyph), kDefaultAnchors},
}};
// clang-format on

constexpr bool InOrder() noexcept {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    if (IndexOf(kGeometry[i].control) != i) return false;
    if (i > 0 && IndexOf(kGeometry[i].parent) >= i) return false;
  }
  return true;
}
static_assert(InOrder(), "each control at its own index, after its parent");
}  // namespace detail

using detail::kGeometry;

constexpr const ControlGeometry& Geometry(Control control) noexcept { return kGeometry[IndexOf(control)]; }

namespace detail {
constexpr std::array<std::uint8_t, kControlCount> Slots() noexcept {
  std::array<std::uint8_t, kControlCount> slots{};
  for (std::size_t i = 0; i < kControlCount; ++i) {
    for (std::size_t j = 0; j < i; ++j) slots[i] += kGeometry[j].kind == kGeometry[i].kind;
  }
  return slots;
}
inline constexpr std::array<std::uint8_t, kControlCount> kSlots = Slots();
}  // namespace detail

// A control's place among the controls of its kind, in table order: the
// index of its object in the form's store of that kind.
constexpr std::size_t SlotOf(Control control) noexcept { return detail::kSlots[IndexOf(control)]; }

constexpr std::size_t CountOf(ControlKind kind) noexcept {
  std::size_t count = 0;
  for (const ControlGeometry& control : kGeometry) count += control.kind == kind;
  return count;
}

namespace detail {
constexpr bool HoldsControls(Control control) noexcept {
  for (const ControlGeometry& row : kGeometry) {
    if (row.parent == control && row.control != control) return true;
  }
  return false;
}
constexpr std::size_t HolderCount() noexcept {
  std::size_t count = 0;
  for (const ControlGeometry& row : kGeometry) count += HoldsControls(row.control);
  return count;
}
constexpr std::array<Control, HolderCount()> Holders() noexcept {
  std::array<Control, HolderCount()> holders{};
  std::size_t count = 0;
  for (const ControlGeometry& row : kGeometry) {
    if (HoldsControls(row.control)) holders[count++] = row.control;
  }
  return holders;
}
}  // namespace detail

// The controls that others stand in, in table order: the window and its
// panels, which paint what has no window of its own.
inline constexpr std::array<Control, detail::HolderCount()> kHolders = detail::Holders();

}  // namespace marbelo::win
