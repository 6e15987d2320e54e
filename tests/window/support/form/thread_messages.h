#pragma once
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>

namespace marbelo::test {

// The messages the thread that made this takes from its queue, as a message
// hook on that thread sees them: another thread, or a test between two
// pumps, waits for one of them to be taken instead of for a time. One at a
// time in the process.
class ThreadMessages {
 public:
  ThreadMessages();
  ~ThreadMessages();
  ThreadMessages(const ThreadMessages&) = delete;
  ThreadMessages& operator=(const ThreadMessages&) = delete;

  // How many `message`s the thread has taken so far.
  int Count(UINT message) const;
  // Where the pointer was at the last mouse message the thread took.
  POINT LastPointer() const;

  // Posts a marker to `window`, a window of the watched thread: once it is
  // Taken, the thread has taken everything posted to it before. 0 when it
  // could not be posted.
  long PostMarker(HWND window);
  bool Taken(long marker) const { return marker != 0 && taken_ >= marker; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Took(const MSG& message);

  HHOOK hook_ = nullptr;
  mutable std::mutex mutex_;
  std::map<UINT, int> counts_;
  POINT lastPointer_{};
  std::atomic<long> posted_{0};
  std::atomic<long> taken_{0};
};

}  // namespace marbelo::test
