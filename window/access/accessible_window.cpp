/*
 * Gives a window that paints its own controls an accessible tree by wrapping the system's standard
 * client object for that window. Each painted element described by the parts becomes a simple
 * child numbered from 1, and the window's child windows follow it in the numbering. Every call
 * first checks for the system object: once Disconnect has dropped it, calls return
 * RPC_E_DISCONNECTED. Otherwise a call reads the child id, then either passes the question to the
 * system object (for the window itself, or when there are no parts) or answers it from the painted
 * element. The object counts its own references, and the last Release deletes it.
 */
#include "window/access/accessible_window.h"

#include <limits>
#include <memory>
#include <new>
#include <optional>

namespace marbelo::win {
namespace {

// No failure may leave a COM call.
template <typename Body>
HRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// A VT_I4 variant gives its id as is, and VT_EMPTY means the window itself. Any other variant type
// gives nothing, which callers turn into E_INVALIDARG.
std::optional<LONG> ChildId(const VARIANT& child) {
  if (child.vt == VT_I4) return child.lVal;
  if (child.vt == VT_EMPTY) return CHILDID_SELF;
  return std::nullopt;
}

// A malformed variant yields nullopt, which is not equal to CHILDID_SELF, so it counts as not
// self.
bool IsSelf(const VARIANT& child) { return ChildId(child) == CHILDID_SELF; }

// Empty text answers S_FALSE and leaves *out as the caller set it, which is null in every caller
// here. Otherwise the caller owns the new BSTR.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A null pointer counts as empty text, so it answers S_FALSE.
HRESULT ReturnText(const wchar_t* text, BSTR* out) { return ReturnText(std::wstring(text ? text : L""), out); }

HRESULT ReturnLong(LONG number, VARIANT* out) {
  out->vt = VT_I4;
  out->lVal = number;
  return S_OK;
}

// A painted element is answered by its id as VT_I4. A child window is answered by the system's
// IDispatch for it. If that lookup fails the variant is reset to VT_EMPTY, so it never holds an
// unset pointer.
HRESULT ReturnItem(LONG id, HWND window, VARIANT* out) {
  if (!window) return ReturnLong(id, out);
  out->vt = VT_DISPATCH;
  const HRESULT result = ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                                      reinterpret_cast<void**>(&out->pdispVal));
  if (FAILED(result)) out->vt = VT_EMPTY;
  return result;
}

// Uses integer halves: {0,0,10,5} gives (5,2).
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A rectangle counts only if it lies wholly on that side, and touching edges count: a target whose
// bottom is 100 lies above a source whose top is 100. NAVDIR_NEXT, NAVDIR_PREVIOUS and the rest
// give false.
bool LiesBeyond(const RECT& from, const RECT& to, LONG direction) {
  switch (direction) {
    case NAVDIR_UP: return to.bottom <= from.top;
    case NAVDIR_DOWN: return to.top >= from.bottom;
    case NAVDIR_LEFT: return to.right <= from.left;
    case NAVDIR_RIGHT: return to.left >= from.right;
    default: return false;
  }
}

}  // namespace

// Returns an empty pointer when the system's standard client object cannot be made. In that case
// no AccessibleWindow is ever built.
ComPtr<AccessibleWindow> AccessibleWindow::Create(HWND window, std::wstring name, PaintedParts parts) {
  ComPtr<IAccessible> system;
  if (FAILED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), system.put_void())) || !system) {
    return {};
  }
  // The first reference is the returned owner's; the last Release frees the object.
  return ComPtr<AccessibleWindow>::Adopt(
      std::make_unique<AccessibleWindow>(window, std::move(name), std::move(parts), std::move(system)).release());
}

AccessibleWindow::AccessibleWindow(HWND window, std::wstring name, PaintedParts parts,
                                   ComPtr<IAccessible> system) noexcept
    : window_(window), name_(std::move(name)), parts_(std::move(parts)), system_(std::move(system)) {}

// The state is cleared before CoDisconnectObject, so any call that still arrives finds system_
// empty and answers RPC_E_DISCONNECTED. No later call uses the window handle.
void AccessibleWindow::Disconnect() noexcept {
  parts_ = {};
  system_.reset();
  window_ = nullptr;
  ::CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// Gives an empty list when HasParts is false.
std::vector<PaintedElement> AccessibleWindow::Describe() const {
  return HasParts() ? parts_.describe() : std::vector<PaintedElement>{};
}

// Treats the RECT as two POINTs and maps both corners from client to screen coordinates.
RECT AccessibleWindow::ToScreen(RECT bounds) const {
  ::MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

// Painted elements take ids 1..n in the order given by describe. Child windows follow in the order
// GetWindow walks them, so 3 painted elements and 2 child windows give ids 1–3 and 4–5.
// GetWindowRect already gives screen coordinates.
std::vector<AccessibleWindow::Item> AccessibleWindow::Items(const std::vector<PaintedElement>& painted) const {
  std::vector<Item> items;
  LONG id = 0;
  for (const PaintedElement& element : painted) items.push_back({++id, ToScreen(element.bounds), nullptr});
  for (HWND child = ::GetWindow(window_, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    ::GetWindowRect(child, &place);
    items.push_back({++id, place, child});
  }
  return items;
}

// This is the shared route for per-child properties: the window itself, or a window with no parts,
// goes to the system lambda. Otherwise id k reads painted[k-1]. Ids past the painted elements,
// which includes every child window's id, are refused with E_INVALIDARG.
template <typename System, typename Element>
HRESULT AccessibleWindow::Answer(const VARIANT& child, System system, Element element) {
  return Guarded([&]() -> HRESULT {
    if (!system_) return RPC_E_DISCONNECTED;
    const std::optional<LONG> id = ChildId(child);
    if (!id) return E_INVALIDARG;
    if (*id == CHILDID_SELF || !HasParts()) return system();
    const std::vector<PaintedElement> painted = Describe();
    if (*id < 1 || static_cast<std::size_t>(*id) > painted.size()) return E_INVALIDARG;
    return element(painted[static_cast<std::size_t>(*id - 1)]);
  });
}

// --- IUnknown and IDispatch ----------------------------------------------

HRESULT AccessibleWindow::QueryInterface(REFIID iid, void** object) {
  // IUnknown and IDispatch are answered with the IAccessible pointer, so every query for them
  // returns the same identity.
  if (!object) return E_POINTER;
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
  } else if (iid == __uuidof(IOleWindow)) {
    *object = static_cast<IOleWindow*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// Interlocked operations keep the count right when several threads AddRef and Release at once.
ULONG AccessibleWindow::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }

// The unique_ptr deletes the object at the end of that statement. After it the method reads only
// the local count.
ULONG AccessibleWindow::Release() {
  const LONG left = ::InterlockedDecrement(&references_);
  if (left == 0) std::unique_ptr<AccessibleWindow> last(this);
  return static_cast<ULONG>(left);
}

// There is no type information and IDispatch by name is not supported, so clients must use the
// IAccessible methods directly.
HRESULT AccessibleWindow::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT AccessibleWindow::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT AccessibleWindow::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT AccessibleWindow::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// --- The tree ----------------------------------------------------------------

HRESULT AccessibleWindow::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  // The parent is always whatever the system object reports.
  return system_ ? system_->get_accParent(parent) : RPC_E_DISCONNECTED;
}

HRESULT AccessibleWindow::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return Guarded([&]() -> HRESULT {
    if (!system_) return RPC_E_DISCONNECTED;
    // The count covers both painted elements and child windows, matching Items.
    if (!HasParts()) return system_->get_accChildCount(count);
    *count = static_cast<LONG>(Items(Describe()).size());
    return S_OK;
  });
}

HRESULT AccessibleWindow::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  return Guarded([&]() -> HRESULT {
    if (!system_) return RPC_E_DISCONNECTED;
    if (!HasParts()) return system_->get_accChild(child, object);
    const std::optional<LONG> id = ChildId(child);
    const std::vector<PaintedElement> painted = Describe();
    const std::vector<Item> items = Items(painted);
    if (!id || *id < 1 || static_cast<std::size_t>(*id) > items.size()) return E_INVALIDARG;
    const Item& item = items[static_cast<std::size_t>(*id - 1)];
    if (!item.window) return S_FALSE;  // a painted element is a simple child
    return ::AccessibleObjectFromWindow(item.window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                        reinterpret_cast<void**>(object));
  });
}

// --- Properties ----------------------------------------------------------

HRESULT AccessibleWindow::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  // The window's own name is used only for the window itself and only when it is non-empty. Every
  // other case takes the system's name.
  return Answer(
      child,
      [&] { return !name_.empty() && IsSelf(child) ? ReturnText(name_, name) : system_->get_accName(child, name); },
      [&](const PaintedElement& element) { return ReturnText(element.name, name); });
}

HRESULT AccessibleWindow::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  return Answer(
      child, [&] { return system_->get_accValue(child, value); },
      [&](const PaintedElement& element) { return ReturnText(element.value, value); });
}

HRESULT AccessibleWindow::get_accDescription(VARIANT child, BSTR* description) {
  if (!description) return E_POINTER;
  *description = nullptr;
  // Painted elements have no description, so they answer S_FALSE.
  return Answer(
      child, [&] { return system_->get_accDescription(child, description); },
      [](const PaintedElement&) { return S_FALSE; });
}

HRESULT AccessibleWindow::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  ::VariantInit(role);
  return Answer(
      child, [&] { return system_->get_accRole(child, role); },
      [&](const PaintedElement& element) { return ReturnLong(element.role, role); });
}

HRESULT AccessibleWindow::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  ::VariantInit(state);
  return Answer(
      child, [&] { return system_->get_accState(child, state); },
      [&](const PaintedElement& element) { return ReturnLong(element.state, state); });
}

HRESULT AccessibleWindow::get_accHelp(VARIANT child, BSTR* help) {
  if (!help) return E_POINTER;
  *help = nullptr;
  return Answer(
      child, [&] { return system_->get_accHelp(child, help); }, [](const PaintedElement&) { return S_FALSE; });
}

// Both outputs are cleared before either route can return.
HRESULT AccessibleWindow::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  if (!file || !topic) return E_POINTER;
  *file = nullptr;
  *topic = 0;
  return Answer(
      child, [&] { return system_->get_accHelpTopic(file, child, topic); },
      [](const PaintedElement&) { return S_FALSE; });
}

HRESULT AccessibleWindow::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (!shortcut) return E_POINTER;
  *shortcut = nullptr;
  return Answer(
      child, [&] { return system_->get_accKeyboardShortcut(child, shortcut); },
      [&](const PaintedElement& element) { return ReturnText(element.shortcut, shortcut); });
}

HRESULT AccessibleWindow::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  return Answer(
      child, [&] { return system_->get_accDefaultAction(child, action); },
      [&](const PaintedElement& element) { return ReturnText(element.defaultAction, action); });
}

HRESULT AccessibleWindow::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  ::VariantInit(child);
  // The painted controls never take the focus: it is the system's to tell.
  return system_ ? system_->get_accFocus(child) : RPC_E_DISCONNECTED;
}

HRESULT AccessibleWindow::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  ::VariantInit(children);
  return system_ ? system_->get_accSelection(children) : RPC_E_DISCONNECTED;
}

// --- Places ----------------------------------------------------------------

HRESULT AccessibleWindow::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  // Unlike Answer, this method looks ids up in Items, so child windows have places too. Width and
  // height come from the screen rectangle's edges.
  return Guarded([&]() -> HRESULT {
    if (!system_) return RPC_E_DISCONNECTED;
    const std::optional<LONG> id = ChildId(child);
    if (!id) return E_INVALIDARG;
    if (*id == CHILDID_SELF || !HasParts()) return system_->accLocation(left, top, width, height, child);
    const std::vector<Item> items = Items(Describe());
    if (*id < 1 || static_cast<std::size_t>(*id) > items.size()) return E_INVALIDARG;
    const RECT& place = items[static_cast<std::size_t>(*id - 1)].screen;
    *left = place.left;
    *top = place.top;
    *width = place.right - place.left;
    *height = place.bottom - place.top;
    return S_OK;
  });
}

HRESULT AccessibleWindow::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (!child) return E_POINTER;
  ::VariantInit(child);
  return Guarded([&]() -> HRESULT {
    if (!system_) return RPC_E_DISCONNECTED;
    if (!HasParts()) return system_->accHitTest(x, y, child);
    POINT at{x, y};
    RECT client{};
    ::GetClientRect(window_, &client);
    // A point outside the client area answers S_FALSE, with the variant left VT_EMPTY.
    if (!::ScreenToClient(window_, &at) || !::PtInRect(&client, at)) return S_FALSE;
    const std::vector<PaintedElement> painted = Describe();
    // Child windows lie above what the window paints.
    const HWND under = ::ChildWindowFromPointEx(window_, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    // A child window under the point wins over anything painted beneath it.
    if (under && under != window_) {
      for (const Item& item : Items(painted)) {
        if (item.window == under) return ReturnItem(item.id, item.window, child);
      }
    }
    // Painted bounds are in client coordinates, as `at` now is. Where elements overlap, the first
    // one in describe order is chosen.
    for (std::size_t i = 0; i < painted.size(); ++i) {
      if (::PtInRect(&painted[i].bounds, at)) return ReturnLong(static_cast<LONG>(i + 1), child);
    }
    return ReturnLong(CHILDID_SELF, child);
  });
}

HRESULT AccessibleWindow::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  ::VariantInit(end);
  return Guarded([&]() -> HRESULT {
    if (!system_) return RPC_E_DISCONNECTED;
    const std::optional<LONG> id = ChildId(start);
    if (!id) return E_INVALIDARG;
    // From the window itself, only first-child and last-child navigation is answered here. Every
    // other direction from the window goes to the system object.
    const bool intoChildren = direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD;
    if (!HasParts() || (*id == CHILDID_SELF && !intoChildren)) return system_->accNavigate(direction, start, end);
    const std::vector<Item> items = Items(Describe());
    if (*id == CHILDID_SELF) {
      if (items.empty()) return S_FALSE;
      const Item& item = direction == NAVDIR_FIRSTCHILD ? items.front() : items.back();
      return ReturnItem(item.id, item.window, end);
    }
    if (*id < 1 || static_cast<std::size_t>(*id) > items.size()) return E_INVALIDARG;
    const std::size_t from = static_cast<std::size_t>(*id - 1);
    const Item* found = nullptr;
    // NEXT and PREVIOUS step through the item order, and LiesBeyond rejects every item for them,
    // so the loop below leaves their result alone.
    if (direction == NAVDIR_NEXT && from + 1 < items.size()) found = &items[from + 1];
    if (direction == NAVDIR_PREVIOUS && from > 0) found = &items[from - 1];
    // Up, down, left and right: the nearest child wholly on that side.
    long long nearest = std::numeric_limits<long long>::max();
    const POINT origin = Centre(items[from].screen);
    for (const Item& item : items) {
      if (!LiesBeyond(items[from].screen, item.screen, direction)) continue;
      const POINT centre = Centre(item.screen);
      // Distances are squared in long long to avoid overflow. Going down from a centre at (10,10),
      // candidates centred at (10,40) and (30,30) score 900 and 800, so (30,30) is chosen if both
      // lie wholly below.
      const long long dx = centre.x - origin.x, dy = centre.y - origin.y;
      if (dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        found = &item;
      }
    }
    return found ? ReturnItem(found->id, found->window, end) : S_FALSE;
  });
}

// --- Actions -----------------------------------------------------------------

HRESULT AccessibleWindow::accDoDefaultAction(VARIANT child) {
  return Answer(
      child, [&] { return system_->accDoDefaultAction(child); },
      [&](const PaintedElement& element) -> HRESULT {
        // A painted element with no default action answers DISP_E_MEMBERNOTFOUND, and an
        // unavailable one answers E_FAIL.
        if (!element.defaultAction) return DISP_E_MEMBERNOTFOUND;
        if (element.state & STATE_SYSTEM_UNAVAILABLE) return E_FAIL;
        // Answer has already checked the id, so id-1 is a valid index into the painted elements
        // passed to press.
        const LONG id = ChildId(child).value_or(CHILDID_SELF);
        return parts_.press(static_cast<std::size_t>(id - 1)) ? S_OK : E_FAIL;
      });
}

HRESULT AccessibleWindow::accSelect(LONG flags, VARIANT child) {
  // Painted elements can be neither selected nor renamed nor given a value; those calls answer
  // DISP_E_MEMBERNOTFOUND.
  return Answer(
      child, [&] { return system_->accSelect(flags, child); },
      [](const PaintedElement&) { return DISP_E_MEMBERNOTFOUND; });
}

HRESULT AccessibleWindow::put_accName(VARIANT child, BSTR name) {
  return Answer(
      child, [&] { return system_->put_accName(child, name); },
      [](const PaintedElement&) { return DISP_E_MEMBERNOTFOUND; });
}

HRESULT AccessibleWindow::put_accValue(VARIANT child, BSTR value) {
  return Answer(
      child, [&] { return system_->put_accValue(child, value); },
      [](const PaintedElement&) { return DISP_E_MEMBERNOTFOUND; });
}

// --- IOleWindow ------------------------------------------------------------

HRESULT AccessibleWindow::GetWindow(HWND* window) {
  // The handle, which is null after Disconnect, is written even when the call returns
  // RPC_E_DISCONNECTED.
  if (!window) return E_POINTER;
  *window = window_;
  return system_ ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT AccessibleWindow::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

}  // namespace marbelo::win
