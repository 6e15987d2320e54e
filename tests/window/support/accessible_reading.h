#pragma once
#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "win32/com_ptr.h"

namespace marbelo::test {

using win::ComPtr;

// What a screen reader reads of an object or of one of its simple children.
struct Reading {
  HRESULT nameResult = E_FAIL;
  std::wstring name;
  std::wstring value;
  std::wstring defaultAction;
  std::wstring shortcut;
  LONG role = 0;
  LONG state = 0;
  RECT location{};  // on the screen
};

VARIANT ChildId(LONG id);
Reading Read(IAccessible* object, LONG child = CHILDID_SELF);

// A window's client object as a client gets it: through WM_GETOBJECT.
ComPtr<IAccessible> ClientObject(HWND window);
// The system's own object for the window, which the program plays no part in.
ComPtr<IAccessible> SystemObject(HWND window);

struct ChildReading {
  LONG id;
  Reading reading;
};
// An object's simple children, in order; child windows left out.
std::vector<ChildReading> ReadChildren(IAccessible* object);
// The simple child with that role and name: null, or 0, when there is none.
const ChildReading* FindChild(const std::vector<ChildReading>& children, LONG role, const std::wstring& name);
LONG FindChild(IAccessible* object, LONG role, const std::wstring& name);

// What a navigation or hit test answered with, taken over: the simple child
// (0 for anything else), or the window of a full object (null for anything else).
LONG SimpleChildOf(VARIANT& answer);
HWND WindowOf(VARIANT& answer);

}  // namespace marbelo::test
