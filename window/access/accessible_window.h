#pragma once
#include <windows.h>

#include <oleacc.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "win32/com_ptr.h"

namespace marbelo::win {

// A control that its window paints itself, as a screen reader is told about it.
struct PaintedElement {
  std::wstring name;
  LONG role = ROLE_SYSTEM_STATICTEXT;
  std::wstring value;  // none when empty
  RECT bounds{};       // in the painting window's client area
  LONG state = 0;
  const wchar_t* defaultAction = nullptr;  // none when null
  const wchar_t* shortcut = nullptr;       // none when null
};

// The painted controls of one window, described afresh for every call, and
// their default actions by index. An action is only asked for an element
// that has one and is not unavailable; false means it could not be started.
struct PaintedParts {
  std::function<std::vector<PaintedElement>()> describe;
  std::function<bool(std::size_t index)> press;
};

// The client object of a window: the system's own object for it, answering
// for everything it knows, under another name when one is given, and with
// the painted controls as simple child elements before the child windows.
class AccessibleWindow final : public IAccessible, public IOleWindow {
 public:
  // Null when the system gives no object for the window.
  static ComPtr<AccessibleWindow> Create(HWND window, std::wstring name, PaintedParts parts);

  // Cuts the object off from its window and its owner: every later call fails
  // with RPC_E_DISCONNECTED, and clients in other processes lose their link.
  void Disconnect() noexcept;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: clients use the IAccessible calls themselves.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argument) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

  // IOleWindow: which window the object stands for.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;

  AccessibleWindow(HWND window, std::wstring name, PaintedParts parts, ComPtr<IAccessible> system) noexcept;
  AccessibleWindow(const AccessibleWindow&) = delete;
  AccessibleWindow& operator=(const AccessibleWindow&) = delete;

 private:
  // A child: a painted element or a child window, with its place on the screen.
  struct Item {
    LONG id;
    RECT screen;
    HWND window;  // null for a painted element
  };

  bool HasParts() const { return static_cast<bool>(parts_.describe); }
  std::vector<PaintedElement> Describe() const;
  std::vector<Item> Items(const std::vector<PaintedElement>& painted) const;
  RECT ToScreen(RECT bounds) const;

  // The system's answer for the object itself, and for everything of a window
  // without painted parts; `element`'s for a painted element; E_INVALIDARG
  // for any other child.
  template <typename System, typename Element>
  HRESULT Answer(const VARIANT& child, System system, Element element);

  LONG references_ = 1;
  HWND window_;
  std::wstring name_;
  PaintedParts parts_;
  ComPtr<IAccessible> system_;  // null once disconnected
};

}  // namespace marbelo::win
