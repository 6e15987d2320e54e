#pragma once
#include <windows.h>

#include <array>

namespace marbelo::test {

// The screen density of the test prefix for the programs started while it
// lives: the system reads it when a program starts, from two registry values,
// and both are put back as they were at the end.
class ScreenDensity {
 public:
  explicit ScreenDensity(DWORD dpi);
  ~ScreenDensity();
  ScreenDensity(const ScreenDensity&) = delete;
  ScreenDensity& operator=(const ScreenDensity&) = delete;

 private:
  struct Value {
    HKEY root;
    const wchar_t* key;
    bool existed = false;
    DWORD before = 0;
  };
  std::array<Value, 2> values_;
};

}  // namespace marbelo::test
