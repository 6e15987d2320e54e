/*
 * Keeps one Host for each painting window and, on its first client-object request, builds an
 * AccessibleWindow whose callbacks read the form's elements afresh and post clicks through it.
 * HostDestroyed and the destructor disconnect these objects, since their callbacks hold this form.
 */
#include "window/access/form_accessibility.h"

namespace marbelo::win {

FormAccessibility::FormAccessibility(PaintedForm& form, std::span<const HWND> paintingWindows)
    : form_(form), hosts_(paintingWindows.size()) {
  for (std::size_t i = 0; i < hosts_.size(); ++i) hosts_[i].window = paintingWindows[i];
}

FormAccessibility::~FormAccessibility() {
  for (Host& host : hosts_) {
    if (host.object) host.object->Disconnect();
  }
}

FormAccessibility::Host* FormAccessibility::HostOf(HWND window) {
  for (Host& host : hosts_) {
    // A null window never matches, so an unset host is never found.
    if (window && host.window == window) return &host;
  }
  return nullptr;
}

std::optional<LRESULT> FormAccessibility::ClientObject(HWND window, WPARAM wParam, LPARAM lParam) {
  Host* host = HostOf(window);
  // Destroyed hosts and requests for objects other than the client go to the system's default
  // handling.
  if (!host || host->destroyed || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
    return std::nullopt;
  }
  if (!host->object) {
    // The lambdas capture this, which is why every object is disconnected before FormAccessibility
    // goes.
    host->object =
        AccessibleWindow::Create(window, L"",
                                 {[this, window] { return Describe(window); },
                                  [this, window](std::size_t index) { return form_.PostElementClick(window, index); }});
  }
  if (!host->object) return std::nullopt;
  return ::LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(host->object.get()));
}

void FormAccessibility::HostDestroyed(HWND window) noexcept {
  Host* host = HostOf(window);
  if (!host) return;
  // Stays set so a request arriving during destruction does not build a new object.
  host->destroyed = true;
  if (host->object) {
    host->object->Disconnect();
    host->object.reset();
  }
}

std::vector<PaintedElement> FormAccessibility::Describe(HWND host) const {
  std::vector<PaintedElement> elements = form_.PaintedElements(host);
  // Elements of a hidden window are reported invisible, keeping the rest of each state the form
  // gave.
  if (!::IsWindowVisible(host)) {
    for (PaintedElement& element : elements) element.state |= STATE_SYSTEM_INVISIBLE;
  }
  return elements;
}

}  // namespace marbelo::win
