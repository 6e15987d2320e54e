#pragma once
#include <windows.h>

#include <array>
#include <concepts>
#include <cstddef>
#include <exception>
#include <span>
#include <tuple>
#include <utility>
#include <type_traits>

#include "core/window_models/gauge_model.h"
#include "win32/handles.h"
#include "window/controls/combo_autocomplete.h"
#include "window/controls/edit_field.h"
#include "window/controls/flat_combo_frame.h"
#include "window/controls/painted_controls.h"
#include "window/controls/push_button.h"
#include "window/controls/spinner.h"
#include "window/layout/control_geometry.h"

namespace marbelo::win {

// What the form keeps of each kind of control of the table, where the
// controls' own classes are not the whole of it.
struct FormWindow {
  UniqueWindow window;
};
struct PanelWindow {
  UniqueWindow window;
  PushButtonMouse mouse;  // on the push buttons the panel paints
};
struct ExtensionBox {
  EditField field;
  ComboAutoComplete completion;
  FlatComboFrame frame;
};
struct PaintedGauge {
  GaugeLook look;
  GaugeModel model;
};

// Lambdas, one for each kind of object, as one visitor of ControlStore::Visit.
template <typename... Lambdas>
struct Overloaded : Lambdas... {
  using Lambdas::operator()...;
};
template <typename... Lambdas>
Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

// For one lambda of a visitor that answers alike for several kinds, naming each.
template <typename Object, typename... Kinds>
concept OneOf = (std::same_as<std::remove_cvref_t<Object>, Kinds> || ...);

namespace kept {

// The objects of one kind of control, one for each control of the kind.
template <ControlKind kind, typename T>
struct Kept {
  static constexpr ControlKind kKind = kind;
  using Type = T;
  std::array<T, CountOf(kind)> objects;
};
// Which object holds a control of each kind, in the order of ControlKind.
using KeptObjects = std::tuple<Kept<ControlKind::Form, FormWindow>, Kept<ControlKind::Panel, PanelWindow>,
                               Kept<ControlKind::Edit, EditField>, Kept<ControlKind::ComboBox, ExtensionBox>,
                               Kept<ControlKind::Spinner, Spinner>, Kept<ControlKind::Frame, RaisedFrame>,
                               Kept<ControlKind::Label, PaintedLabel>, Kept<ControlKind::PushButton, SpeedButton>,
                               Kept<ControlKind::Gauge, PaintedGauge>, Kept<ControlKind::Glyph, Glyph>>;

template <std::size_t... I>
constexpr bool InKindOrder(std::index_sequence<I...>) noexcept {
  return ((static_cast<std::size_t>(std::tuple_element_t<I, KeptObjects>::kKind) == I) && ...);
}
static_assert(InKindOrder(std::make_index_sequence<std::tuple_size_v<KeptObjects>>()),
              "the objects of each kind at the kind's own place");

}  // namespace kept

// Every control of the table in the object that holds it, by Control. Visit
// is the one place that tells the kinds apart: a new kind is named there by
// the compiler (-Wswitch), and then every visitor that has no lambda for
// its object fails to build.
class ControlStore {
 public:
  ControlStore() = default;
  ControlStore(const ControlStore&) = delete;
  ControlStore& operator=(const ControlStore&) = delete;

  // Calls `visitor` with the object of `control`.
  template <typename Visitor>
  decltype(auto) Visit(Control control, Visitor&& visitor) {
    return VisitIn(*this, control, visitor);
  }
  template <typename Visitor>
  decltype(auto) Visit(Control control, Visitor&& visitor) const {
    return VisitIn(*this, control, visitor);
  }

  // The object of a control named where it is used, of its kind's type.
  template <Control control>
  auto& Get() noexcept {
    return GetIn<control>(*this);
  }
  template <Control control>
  const auto& Get() const noexcept {
    return GetIn<control>(*this);
  }

  // The object of a control that is kept as a T; asking for one of another kind is a broken caller.
  template <typename T>
  T& As(Control control) noexcept {
    return AsIn<T>(*this, control);
  }
  template <typename T>
  const T& As(Control control) const noexcept {
    return AsIn<T>(*this, control);
  }

  // The objects of every control kept as a T, in table order.
  template <typename T>
  std::span<T> All() noexcept {
    return ObjectsOf<KindOf<T>()>(*this);
  }

  // Calls `each(control, object)` for every control kept as a T, in table order.
  template <typename T, typename Each>
  void ForEach(Each each) {
    constexpr ControlKind kind = KindOf<T>();
    auto& objects = ObjectsOf<kind>(*this);
    std::size_t slot = 0;
    for (const ControlGeometry& row : kGeometry) {
      if (row.kind == kind) each(row.control, objects[slot++]);
    }
  }

 private:
  // The kind whose controls are kept as a T.
  template <typename T, std::size_t I = 0>
  static constexpr ControlKind KindOf() noexcept {
    using Entry = std::tuple_element_t<I, kept::KeptObjects>;
    if constexpr (std::is_same_v<typename Entry::Type, T>) {
      return Entry::kKind;
    } else {
      return KindOf<T, I + 1>();
    }
  }

  template <ControlKind kind, typename Store>
  static auto& ObjectsOf(Store& store) noexcept {
    return std::get<static_cast<std::size_t>(kind)>(store.objects_).objects;
  }

  template <Control control, typename Store>
  static auto& GetIn(Store& store) noexcept {
    constexpr std::size_t slot = SlotOf(control);
    return ObjectsOf<Geometry(control).kind>(store)[slot];
  }

  template <typename T, typename Store>
  static auto& AsIn(Store& store, Control control) noexcept {
    constexpr ControlKind kind = KindOf<T>();
    if (Geometry(control).kind != kind) std::terminate();
    return ObjectsOf<kind>(store)[SlotOf(control)];
  }

  template <typename Store, typename Visitor>
  static decltype(auto) VisitIn(Store& store, Control control, Visitor& visitor) {
    const std::size_t slot = SlotOf(control);
    switch (Geometry(control).kind) {
      case ControlKind::Form: return visitor(ObjectsOf<ControlKind::Form>(store)[slot]);
      case ControlKind::Panel: return visitor(ObjectsOf<ControlKind::Panel>(store)[slot]);
      case ControlKind::Edit: return visitor(ObjectsOf<ControlKind::Edit>(store)[slot]);
      case ControlKind::ComboBox: return visitor(ObjectsOf<ControlKind::ComboBox>(store)[slot]);
      case ControlKind::Spinner: return visitor(ObjectsOf<ControlKind::Spinner>(store)[slot]);
      case ControlKind::Frame: return visitor(ObjectsOf<ControlKind::Frame>(store)[slot]);
      case ControlKind::Label: return visitor(ObjectsOf<ControlKind::Label>(store)[slot]);
      case ControlKind::PushButton: return visitor(ObjectsOf<ControlKind::PushButton>(store)[slot]);
      case ControlKind::Gauge: return visitor(ObjectsOf<ControlKind::Gauge>(store)[slot]);
      case ControlKind::Glyph: return visitor(ObjectsOf<ControlKind::Glyph>(store)[slot]);
    }
      // Every kind returns above, and a kind comes from the table, never from outside.
#if defined(_MSC_VER) && !defined(__clang__)
    __assume(false);
#else
    __builtin_unreachable();
#endif
  }

  kept::KeptObjects objects_;
};

}  // namespace marbelo::win
