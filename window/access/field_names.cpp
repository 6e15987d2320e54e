/*
 * Names windowed controls for screen readers, one heap record per named window whose address is
 * that window's subclass data. Annotate tries the system's property service first, and the record
 * notes whether it took. If it did not, the subclass procedure answers the client-object request
 * with an AccessibleWindow carrying the name, made on first request and kept. Forget undoes the
 * annotation, the object and the subclass, and runs from WM_NCDESTROY or from the destructor,
 * whichever comes first.
 */
#include "window/access/field_names.h"

#include <commctrl.h>

namespace marbelo::win {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// Spelled out: which library holds these differs between toolchains.
constexpr GUID kAccPropServices{0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kIAccPropServices{0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kAccName{0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};

bool IsClass(HWND window, const wchar_t* className) {
  // Zeroed so a failed GetClassNameW leaves an empty name that matches nothing; longer class names
  // are cut at 31 characters.
  wchar_t found[32] = {};
  ::GetClassNameW(window, found, 32);
  return ::lstrcmpiW(found, className) == 0;
}

}  // namespace

FieldNames::~FieldNames() {
  // Records whose controls are already destroyed have a null window, so Forget returns at once for
  // them.
  for (const std::unique_ptr<Named>& named : named_) Forget(*named);
}

void FieldNames::Name(HWND control, const std::wstring& name) {
  NameOne(control, name);
  if (IsClass(control, L"ComboBox")) {
    if (HWND edit = ::FindWindowExW(control, nullptr, L"Edit", nullptr)) NameOne(edit, name);
  }
}

void FieldNames::NameOne(HWND window, const std::wstring& name) {
  // The record is pushed before subclassing so its address, held by unique_ptr, stays the same
  // while named_ grows.
  named_.push_back(std::make_unique<Named>(Named{this, window, name, Annotate(window, name), {}}));
  Named& named = *named_.back();
  // Subclassed either way, so the name goes with the control; without that
  // it could outlive it, and the control keeps none.
  if (!::SetWindowSubclass(window, ControlMessage, kSubclassId, reinterpret_cast<DWORD_PTR>(&named))) {
    // Without a subclass nothing would ever remove the annotation, so it is undone and the record
    // dropped.
    Forget(named);
    named_.pop_back();
  }
}

bool FieldNames::Annotate(HWND window, const std::wstring& name) {
  // Asked once only: if creation fails, services_ stays null and every later Annotate returns
  // false, so each control falls back to its own object.
  if (!servicesAsked_) {
    servicesAsked_ = true;
    ::CoCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIAccPropServices, services_.put_void());
  }
  return services_ && SUCCEEDED(services_->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                          kAccName, name.c_str()));
}

void FieldNames::Forget(Named& named) noexcept {
  // A null window means the record is already forgotten, so a second call does nothing.
  if (!named.window) return;
  if (named.annotated && services_) {
    services_->ClearHwndProps(named.window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &kAccName, 1);
  }
  if (named.object) {
    named.object->Disconnect();
    named.object.reset();
  }
  ::RemoveWindowSubclass(named.window, ControlMessage, kSubclassId);
  named.window = nullptr;
}

LRESULT CALLBACK FieldNames::ControlMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  Named& named = *reinterpret_cast<Named*>(data);
  // The last message a window gets, so both the name and the subclass go with it.
  if (message == WM_NCDESTROY) {
    named.owner->Forget(named);
  } else if (message == WM_GETOBJECT && !named.annotated &&
             static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
    try {
      // Empty parts make the object give the system's answers for everything except the name.
      if (!named.object) named.object = AccessibleWindow::Create(window, named.name, {});
      if (named.object) {
        return ::LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(named.object.get()));
      }
    } catch (...) {
      // Out of memory: the system's own object, nameless, is still better than none.
    }
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace marbelo::win
