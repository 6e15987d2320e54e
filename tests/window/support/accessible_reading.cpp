/*
 * Reads what an accessibility client sees of a window through IAccessible: the client object the
 * window hands out, or the system's standard object, and each property of the object or of a
 * simple child, collected into a Reading. Every returned BSTR and VARIANT is copied into
 * std::wstring or LONG values and freed here, so callers hold no system memory. FindChild matches
 * role and name together. SimpleChildOf and WindowOf take over the VARIANT that a navigation or
 * hit test returned and clear it.
 */
#include "tests/window/support/accessible_reading.h"

namespace marbelo::test {
namespace {

// Takes over a text a call handed out.
std::wstring Take(BSTR text) {
  // The BSTR's stored length bounds the copy, so embedded NULs survive. A null BSTR gives an empty
  // string.
  std::wstring taken = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
  ::SysFreeString(text);
  return taken;
}

LONG TakeLong(VARIANT& value) {
  // A role or state returned as anything but VT_I4, such as a string role, reads as 0.
  // VariantClear frees whatever came back.
  const LONG number = value.vt == VT_I4 ? value.lVal : 0;
  ::VariantClear(&value);
  return number;
}

}  // namespace

VARIANT ChildId(LONG id) {
  VARIANT child;
  ::VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

Reading Read(IAccessible* object, LONG child) {
  Reading reading;
  const VARIANT id = ChildId(child);
  BSTR text = nullptr;
  // Only the name's HRESULT is kept. The other getters' outcomes show only in their text.
  reading.nameResult = object->get_accName(id, &text);
  reading.name = Take(text);
  // The pointer is reset before each call. A getter that writes nothing then leaves null, which
  // Take turns into an empty string, not the freed previous text.
  text = nullptr;
  object->get_accValue(id, &text);
  reading.value = Take(text);
  text = nullptr;
  object->get_accDefaultAction(id, &text);
  reading.defaultAction = Take(text);
  text = nullptr;
  object->get_accKeyboardShortcut(id, &text);
  reading.shortcut = Take(text);
  VARIANT value;
  ::VariantInit(&value);
  // The same VARIANT serves role and state. TakeLong clears it after the role, so get_accState
  // writes into an empty VARIANT.
  object->get_accRole(id, &value);
  reading.role = TakeLong(value);
  object->get_accState(id, &value);
  reading.state = TakeLong(value);
  LONG left = 0, top = 0, width = 0, height = 0;
  object->accLocation(&left, &top, &width, &height, id);
  // accLocation gives an origin and a size, while RECT wants corners. For example, left 10 and
  // width 30 give right 40. A failed call leaves an all-zero rectangle.
  reading.location = {left, top, left + width, top + height};
  return reading;
}

ComPtr<IAccessible> ClientObject(HWND window) {
  ComPtr<IAccessible> object;
  ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), object.put_void());
  return object;
}

ComPtr<IAccessible> SystemObject(HWND window) {
  ComPtr<IAccessible> object;
  ::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible), object.put_void());
  return object;
}

std::vector<ChildReading> ReadChildren(IAccessible* object) {
  LONG count = 0;
  // A failed count or no children returns an empty list without calling AccessibleChildren.
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return {};
  std::vector<VARIANT> children(static_cast<std::size_t>(count));
  LONG obtained = 0;
  ::AccessibleChildren(object, 0, count, children.data(), &obtained);
  std::vector<ChildReading> readings;
  // Only `obtained` entries were filled, which may be fewer than count. Child windows come back as
  // VT_DISPATCH and are skipped, but still cleared, which releases them.
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = children[static_cast<std::size_t>(i)];
    if (child.vt == VT_I4) readings.push_back({child.lVal, Read(object, child.lVal)});
    ::VariantClear(&child);
  }
  return readings;
}

const ChildReading* FindChild(const std::vector<ChildReading>& children, LONG role, const std::wstring& name) {
  for (const ChildReading& child : children) {
    if (child.reading.role == role && child.reading.name == name) return &child;
  }
  return nullptr;
}

LONG FindChild(IAccessible* object, LONG role, const std::wstring& name) {
  const std::vector<ChildReading> children = ReadChildren(object);
  const ChildReading* found = FindChild(children, role, name);
  // 0 means none was found, the same value as CHILDID_SELF.
  return found ? found->id : 0;
}

LONG SimpleChildOf(VARIANT& answer) { return TakeLong(answer); }

HWND WindowOf(VARIANT& answer) {
  HWND window = nullptr;
  // Only a VT_DISPATCH answer carrying an object yields a window. A VT_I4 simple child or VT_EMPTY
  // gives null, and the answer is cleared in every case.
  if (answer.vt == VT_DISPATCH && answer.pdispVal) {
    ComPtr<IAccessible> object;
    if (SUCCEEDED(answer.pdispVal->QueryInterface(__uuidof(IAccessible), object.put_void()))) {
      ::WindowFromAccessibleObject(object.get(), &window);
    }
  }
  ::VariantClear(&answer);
  return window;
}

}  // namespace marbelo::test
