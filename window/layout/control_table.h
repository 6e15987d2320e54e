#pragma once
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstddef>

#include "core/layout_scale.h"
#include "window/layout/colours.h"

namespace marbelo::win {

// Every control of the main window, the window itself first, in the order in
// which the layout creates them: a panel before what it holds, the windowed
// controls of a parent in their tab order.
enum class Control : std::size_t {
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

enum class ControlKind {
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

constexpr bool IsWindowed(ControlKind kind) noexcept {
  return kind == ControlKind::Form || kind == ControlKind::Panel || kind == ControlKind::Edit ||
         kind == ControlKind::ComboBox || kind == ControlKind::Spinner;
}

// A panel's own style: a lowered inner bevel inside its raised outer one.
inline constexpr DWORD kPanelInnerLowered = 0x0001;

struct ControlRow {
  Control control;
  const char* name;
  ControlKind kind;
  Control parent;  // the window itself for the window
  // At 96 pixels per inch, in the parent's client area (the window's: where
  // it stands before its first show, and its client size). A label's width
  // follows its text.
  Rect box;
  Anchors anchors;
  // A windowed control's styles beyond WS_CHILD and WS_VISIBLE; WS_DISABLED
  // on a painted control draws it disabled.
  DWORD style;
  DWORD exStyle;
  // The stored text; a glyph's is the name a screen reader gives it.
  const wchar_t* text;
  // What a painted control or a panel paints itself with; the fields take
  // the fields' colours.
  Colour face;
  Colour ink;
  // The label whose caption names the control to a screen reader; the
  // control itself when none does.
  Control label;
};

namespace detail {
using enum Control;
using enum ControlKind;
namespace c = colours;
constexpr Anchors kAll = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom;
constexpr DWORD kField = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr Colour kNone = c::kBlack;  // for a control that paints no colour of its own
constexpr int kGlyph = kDesignGlyphSize;

// clang-format off
inline constexpr std::array<ControlRow, kControlCount> kControls = {{
    // control     name            kind        parent  box at 96 dpi                 anchors                                  style                                              exStyle                              text                                          face            ink             label
    // The window's text is the application's title; it has no frame, caption or system buttons, and its system menu serves the task-bar entry only.
    {Form1,        "Form1",        Form,       Form1,  Rect::Box(143, 138, 488, 136), kDefaultAnchors,                        WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, L"",                                 c::kMoneyGreen, kNone,          Form1},
    {Bevel1,       "Bevel1",       Frame,      Form1,  Rect::Box(0, 0, 488, 22),     kAnchorLeft | kAnchorTop | kAnchorRight, 0,                                                  0, L"",                                       kNone,          kNone,          Bevel1},
    {Label1,       "Label1",       Label,      Form1,  Rect::Box(8, 4, 0, 13),       kDefaultAnchors,                         0,                                                  0, L"[ Marbelo v 1.0 ]",                      c::kMoneyGreen, c::kNavy,       Label1},
    {Subj,         "Subj",         Label,      Form1,  Rect::Box(176, 4, 0, 13),     kDefaultAnchors,                         0,                                                  0, L"",                                       c::kMoneyGreen, c::kGreen,      Subj},
    {Panel1,       "Panel1",       Panel,      Form1,  Rect::Box(0, 22, 488, 114),   kAll,                                    WS_CLIPCHILDREN | kPanelInnerLowered,               WS_EX_CONTROLPARENT, L"",                     c::kButtonFace, kNone,          Panel1},
    {SpeedButton1, "SpeedButton1", PushButton, Panel1, Rect::Box(344, 49, 137, 35),  kDefaultAnchors,                         0,                                                  0, L"[ Создать ]",                            c::kButtonFace, c::kWindowText, SpeedButton1},
    {Gauge1,       "Gauge1",       Gauge,      Panel1, Rect::Box(8, 89, 473, 17),    kAnchorLeft | kAnchorRight | kAnchorBottom, 0,                                               0, L"",                                       c::kGaugeBack,  c::kWhite,      Gauge1},
    {Label2,       "Label2",       Label,      Panel1, Rect::Box(8, 8, 0, 13),       kDefaultAnchors,                         0,                                                  0, L"URL:  (например http://www.site.ru/pics/)", c::kLabelFace, c::kBlack,     Label2},
    {Label3,       "Label3",       Label,      Panel1, Rect::Box(400, 8, 0, 13),     kDefaultAnchors,                         0,                                                  0, L"Тип файлов",                             c::kLabelFace,  c::kBlack,      Label3},
    {Label4,       "Label4",       Label,      Panel1, Rect::Box(8, 48, 0, 13),      kDefaultAnchors,                         0,                                                  0, L"Начиная с",                              c::kLabelFace,  c::kBlack,      Label4},
    {Label5,       "Label5",       Label,      Panel1, Rect::Box(120, 48, 0, 13),    kDefaultAnchors,                         0,                                                  0, L"Завершая",                               c::kLabelFace,  c::kBlack,      Label5},
    {Label6,       "Label6",       Label,      Panel1, Rect::Box(240, 48, 0, 13),    kDefaultAnchors,                         0,                                                  0, L"Доп. нули в имени",                      c::kLabelFace,  c::kBlack,      Label6},
    {Label7,       "Label7",       Label,      Panel1, Rect::Box(248, 8, 0, 13),     kDefaultAnchors,                         WS_DISABLED,                                        0, L"Dazo MARBELO",                           c::kButtonFace, c::kWindowText, Label7},
    {EditEnd,      "EditEnd",      Edit,       Panel1, Rect::Box(120, 64, 81, 19),   kDefaultAnchors,                         kField,                                             0, L"",                                       c::kFieldFace,  c::kFieldText,  Label5},
    {EditBegin,    "EditBegin",    Edit,       Panel1, Rect::Box(8, 64, 81, 19),     kDefaultAnchors,                         kField,                                             0, L"0",                                      c::kFieldFace,  c::kFieldText,  Label4},
    {EditURL,      "EditURL",      Edit,       Panel1, Rect::Box(8, 24, 385, 19),    kDefaultAnchors,                         kField,                                             0, L"",                                       c::kFieldFace,  c::kFieldText,  Label2},
    {UpDown1,      "UpDown1",      Spinner,    Panel1, Rect::Box(90, 63, 16, 20),    kDefaultAnchors,                         UDS_ARROWKEYS,                                      0, L"",                                       kNone,          kNone,          Label4},
    {UpDown2,      "UpDown2",      Spinner,    Panel1, Rect::Box(202, 63, 16, 20),   kDefaultAnchors,                         UDS_ARROWKEYS,                                      0, L"",                                       kNone,          kNone,          Label5},
    {EditZero,     "EditZero",     Edit,       Panel1, Rect::Box(240, 64, 97, 19),   kDefaultAnchors,                         kField,                                             0, L"#",                                      c::kFieldFace,  c::kFieldText,  Label6},
    {EditExt,      "EditExt",      ComboBox,   Panel1, Rect::Box(400, 24, 81, 21),   kDefaultAnchors,                         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, L"",                             c::kFieldFace,  c::kFieldText,  Label3},
    {Panel2,       "Panel2",       Panel,      Form1,  Rect::Box(432, 2, 54, 18),    kAnchorTop | kAnchorRight,               0,                                                  0, L"",                                       c::kLabelFace,  kNone,          Panel2},
    // The minimize glyph stands left of the close glyph, and a screen reader meets it first.
    {Image3,       "Image3",       Glyph,      Panel2, Rect::Box(8, 1, kGlyph, kGlyph), kDefaultAnchors,                      0,                                                  0, L"Свернуть",                               kNone,          kNone,          Image3},
    {Image1,       "Image1",       Glyph,      Panel2, Rect::Box(32, 1, kGlyph, kGlyph), kDefaultAnchors,                     0,                                                  0, L"Закрыть",                                kNone,          kNone,          Image1},
}};
// clang-format on

constexpr bool InOrder() noexcept {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    if (IndexOf(kControls[i].control) != i) return false;
    if (i > 0 && IndexOf(kControls[i].parent) >= i) return false;
  }
  return true;
}
static_assert(InOrder(), "each control at its own index, after its parent");
}  // namespace detail

using detail::kControls;

constexpr const ControlRow& Row(Control control) noexcept { return kControls[IndexOf(control)]; }

// A control's place among the controls of its kind, in table order: the
// index of its object in the form's store of that kind.
constexpr std::size_t SlotOf(Control control) noexcept {
  std::size_t slot = 0;
  for (std::size_t i = 0; i < IndexOf(control); ++i) slot += kControls[i].kind == Row(control).kind;
  return slot;
}

constexpr std::size_t CountOf(ControlKind kind) noexcept {
  std::size_t count = 0;
  for (const ControlRow& row : kControls) count += row.kind == kind;
  return count;
}

// The one-line fields and the extension box have one face and one text
// colour: the window gives them one brush.
constexpr bool FieldsLookAlike() noexcept {
  for (const ControlRow& row : kControls) {
    const bool field = row.kind == ControlKind::Edit || row.kind == ControlKind::ComboBox;
    if (field && (row.face != Row(Control::EditExt).face || row.ink != Row(Control::EditExt).ink)) return false;
  }
  return true;
}
static_assert(FieldsLookAlike(), "every field in the extension box's colours");

// The extension box's own settings: its list, the height of an item and how
// many items the open list shows.
inline constexpr const wchar_t* kEditExtItems[] = {L".jpg", L".gpeg", L".gif", L".bmp"};
inline constexpr int kEditExtItemHeight = 13;
inline constexpr int kEditExtDropDownCount = 8;

}  // namespace marbelo::win
