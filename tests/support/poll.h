#pragma once
#include <chrono>
#include <thread>

namespace marbelo::test {

// Looks at `done` until it holds or `limit` has passed, running `between`
// (a short wait, or dispatching what is queued) between two looks. True when
// `done` held in time. A test waits for a state this way, never for a time.
template <typename Done, typename Between>
bool PollUntil(Done done, std::chrono::milliseconds limit, Between between) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    between();
  }
  return true;
}

// With nothing to dispatch: a few milliseconds between two looks.
template <typename Done>
bool PollUntil(Done done, std::chrono::milliseconds limit) {
  return PollUntil(done, limit, [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
}

}  // namespace marbelo::test
