/*
 * A WH_GETMESSAGE hook on the creating thread passes each message that thread removes from its
 * queue to the one instance registered in `watching`. That instance counts messages by number and
 * remembers the pointer position of the last mouse message. It also tracks the highest marker
 * number seen, where markers are WM_NULL messages that PostMarker numbers 1, 2, 3 and so on. A
 * test posts a marker and then polls Taken on it instead of sleeping.
 */
#include "tests/window/support/form/thread_messages.h"

#include <gtest/gtest.h>

namespace marbelo::test {
namespace {

// A marker is WM_NULL with this in its wParam and its number in its lParam.
constexpr WPARAM kMarker = 0x4D41524B;

// The hook's one instance: a hook procedure has no data of its own.
std::atomic<ThreadMessages*> watching{nullptr};

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

ThreadMessages::ThreadMessages() {
  ThreadMessages* none = nullptr;
  // Only one instance may hold the global slot. A second instance records a failure and installs
  // no hook, so its hook_ stays null.
  if (!watching.compare_exchange_strong(none, this)) {
    ADD_FAILURE() << "another thread's messages are being watched";
    return;
  }
  hook_ = ::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
  if (!hook_) ADD_FAILURE() << "no message hook: error " << ::GetLastError();
}

ThreadMessages::~ThreadMessages() {
  if (hook_) ::UnhookWindowsHookEx(hook_);
  ThreadMessages* self = this;
  // This clears the slot only if this instance holds it, so destroying a rejected second instance
  // leaves the first one's registration in place.
  watching.compare_exchange_strong(self, nullptr);
}

LRESULT CALLBACK ThreadMessages::Hook(int code, WPARAM wParam, LPARAM lParam) {
  // Only messages actually removed are counted, so a message first peeked with PM_NOREMOVE and
  // then removed is counted once, not twice.
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    if (ThreadMessages* self = watching.load()) self->Took(*reinterpret_cast<const MSG*>(lParam));
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void ThreadMessages::Took(const MSG& message) {
  if (message.message == WM_NULL && message.wParam == kMarker) {
    const long marker = static_cast<long>(message.lParam);
    // Keeping the maximum means a lower marker taken later never moves taken_ back. Taken(3) stays
    // true even after marker 2 arrives.
    if (marker > taken_) taken_ = marker;
    return;
  }
  std::lock_guard lock(mutex_);
  ++counts_[message.message];
  if (IsMouseMessage(message.message)) lastPointer_ = message.pt;
}

int ThreadMessages::Count(UINT message) const {
  std::lock_guard lock(mutex_);
  const auto found = counts_.find(message);
  return found == counts_.end() ? 0 : found->second;
}

POINT ThreadMessages::LastPointer() const {
  std::lock_guard lock(mutex_);
  return lastPointer_;
}

long ThreadMessages::PostMarker(HWND window) {
  // Pre-incrementing makes the first marker 1, which leaves 0 free to mean "not posted"; Taken
  // always rejects 0.
  const long marker = ++posted_;
  return ::PostMessageW(window, WM_NULL, kMarker, marker) ? marker : 0;
}

}  // namespace marbelo::test
