#pragma once
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstddef>

#include "core/page/page_request.h"
#include "window/layout/palette.h"
#include "window/layout/control_geometry.h"

namespace marbelo::win {

// A panel's own style: a lowered inner bevel inside its raised outer one.
inline constexpr DWORD kPanelInnerLowered = 0x0001;

// What a control is beyond its place: its styles, its text and its colours.
struct ControlLook {
  Control control;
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
namespace c = colours;
constexpr DWORD kField = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr Colour kNone = c::kBlack;  // for a control that paints no colour of its own

// clang-format off
inline constexpr std::array<ControlLook, kControlCount> kLooks = {{
    // control     style                                                     exStyle                               text                                           face            ink             label
    // The window's text is the application's title; it has no frame, caption or system buttons, and its system menu serves the task-bar entry only.
    {Form1,        WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, L"",                                           c::kMoneyGreen, kNone,          Form1},
    {Bevel1,       0,                                                        0,                                    L"",                                           kNone,          kNone,          Bevel1},
    {Label1,       0,                                                        0,                                    L"[ Marbelo v 1.0 ]",                          c::kMoneyGreen, c::kNavy,       Label1},
    {Subj,         0,                                                        0,                                    L"",                                           c::kMoneyGreen, c::kGreen,      Subj},
    {Panel1,       WS_CLIPCHILDREN | kPanelInnerLowered,                     WS_EX_CONTROLPARENT,                  L"",                                           c::kButtonFace, kNone,          Panel1},
    {SpeedButton1, 0,                                                        0,                                    L"[ Создать ]",                                c::kButtonFace, c::kWindowText, SpeedButton1},
    {Gauge1,       0,                                                        0,                                    L"",                                           c::kGaugeFace,  c::kWhite,      Gauge1},
    {Label2,       0,                                                        0,                                    L"URL:  (например http://www.site.ru/pics/)",  c::kLabelFace,  c::kBlack,      Label2},
    {Label3,       0,                                                        0,                                    L"Тип файлов",                                 c::kLabelFace,  c::kBlack,      Label3},
    {Label4,       0,                                                        0,                                    L"Начиная с",                                  c::kLabelFace,  c::kBlack,      Label4},
    {Label5,       0,                                                        0,                                    L"Завершая",                                   c::kLabelFace,  c::kBlack,      Label5},
    {Label6,       0,                                                        0,                                    L"Доп. нули в имени",                          c::kLabelFace,  c::kBlack,      Label6},
    {Label7,       WS_DISABLED,                                              0,                                    L"Dazo MARBELO",                               c::kButtonFace, c::kWindowText, Label7},
    {EditEnd,      kField,                                                   0,                                    L"",                                           c::kFieldFace,  c::kFieldInk,   Label5},
    {EditBegin,    kField,                                                   0,                                    L"",                                           c::kFieldFace,  c::kFieldInk,   Label4},
    {EditURL,      kField,                                                   0,                                    L"",                                           c::kFieldFace,  c::kFieldInk,   Label2},
    {UpDown1,      UDS_ARROWKEYS,                                            0,                                    L"",                                           kNone,          kNone,          Label4},
    {UpDown2,      UDS_ARROWKEYS,                                            0,                                    L"",                                           kNone,          kNone,          Label5},
    {EditZero,     kField,                                                   0,                                    L"",                                           c::kFieldFace,  c::kFieldInk,   Label6},
    {EditExt,      WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0,                                    L"",                                           c::kFieldFace,  c::kFieldInk,   Label3},
    {Panel2,       0,                                                        0,                                    L"",                                           c::kLabelFace,  kNone,          Panel2},
    {Image3,       0,                                                        0,                                    L"Свернуть",                                   kNone,          kNone,          Image3},
    {Image1,       0,                                                        0,                                    L"Закрыть",                                    kNone,          kNone,          Image1},
}};
// clang-format on

constexpr bool LooksInOrder() noexcept {
  for (std::size_t i = 0; i < kControlCount; ++i) {
    if (IndexOf(kLooks[i].control) != i) return false;
  }
  return true;
}
static_assert(LooksInOrder(), "each control's look at its own index");

}  // namespace detail

using detail::kLooks;

constexpr const ControlLook& Look(Control control) noexcept { return kLooks[IndexOf(control)]; }

namespace detail {
constexpr std::size_t LabelledCount() noexcept {
  std::size_t count = 0;
  for (const ControlLook& look : kLooks) count += look.label != look.control;
  return count;
}
constexpr std::array<Control, LabelledCount()> Labelled() noexcept {
  std::array<Control, LabelledCount()> labelled{};
  std::size_t count = 0;
  for (const ControlLook& look : kLooks) {
    if (look.label != look.control) labelled[count++] = look.control;
  }
  return labelled;
}
}  // namespace detail

// The windowed controls that a label names, in table order.
inline constexpr std::array<Control, detail::LabelledCount()> kLabelled = detail::Labelled();

// The one-line fields and the extension box have one face and one ink: the
// window gives them one brush.
constexpr bool FieldsLookAlike() noexcept {
  for (const ControlGeometry& row : kGeometry) {
    const bool field = row.kind == ControlKind::Edit || row.kind == ControlKind::ComboBox;
    const ControlLook& look = Look(row.control);
    if (field && (look.face != Look(Control::EditExt).face || look.ink != Look(Control::EditExt).ink)) return false;
  }
  return true;
}
static_assert(FieldsLookAlike(), "every field in the extension box's colours");

// Which field holds each of the page's inputs. Those fields start with the
// page request's start values, not with a text of the table.
struct PageInputField {
  PageInput input;
  Control control;
};
inline constexpr PageInputField kPageInputFields[] = {
    {PageInput::Folder, Control::EditURL},    {PageInput::First, Control::EditBegin},
    {PageInput::Last, Control::EditEnd},      {PageInput::Zeros, Control::EditZero},
    {PageInput::Extension, Control::EditExt},
};

constexpr bool PageInputsInFields() noexcept {
  for (const PageInputField& row : kPageInputFields) {
    for (const PageInputField& other : kPageInputFields) {
      if (&other != &row && (other.input == row.input || other.control == row.control)) return false;
    }
    const ControlKind kind = Geometry(row.control).kind;
    if (kind != ControlKind::Edit && kind != ControlKind::ComboBox) return false;
    if (*Look(row.control).text != L'\0') return false;
  }
  return true;
}
static_assert(PageInputsInFields(), "each page input in a field of its own, with no start text of the table's own");
static_assert(std::size(kPageInputFields) == kPageInputCount, "every page input has a field of the window's");

// The page input a field holds, if it holds one.
constexpr const PageInputField* PageInputOf(Control control) noexcept {
  for (const PageInputField& row : kPageInputFields) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

// The extension box's own settings: its list, the height of an item and how
// many items the open list shows.
inline constexpr const wchar_t* kEditExtItems[] = {L".jpg", L".gpeg", L".gif", L".bmp"};
inline constexpr int kEditExtItemHeight = 13;
inline constexpr int kEditExtDropDownCount = 8;

}  // namespace marbelo::win
