/*
 * Sets the LogPixels value under two registry keys to the requested density while an instance
 * lives. For each key the constructor first reads and remembers the old value and whether it was
 * there, then writes the new one. The destructor restores each remembered value, or deletes the
 * value where none existed. A failed write is reported as a test failure, and the loop still goes
 * on to the other key.
 */
#include "tests/window/support/form/screen_density.h"

#include <gtest/gtest.h>

namespace marbelo::test {
namespace {

constexpr wchar_t kLogPixels[] = L"LogPixels";

void Write(HKEY root, const wchar_t* key, DWORD dpi) {
  const LSTATUS status = ::RegSetKeyValueW(root, key, kLogPixels, REG_DWORD, &dpi, sizeof dpi);
  if (status != ERROR_SUCCESS) ADD_FAILURE() << "cannot set the screen density: error " << status;
}

}  // namespace

ScreenDensity::ScreenDensity(DWORD dpi)
    : values_{{{HKEY_CURRENT_USER, L"Control Panel\\Desktop"},
               {HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"}}} {
  for (Value& value : values_) {
    DWORD size = sizeof value.before;
    // A missing value, or one that is not a DWORD, counts as not existing, so the destructor
    // deletes it instead of writing it back.
    value.existed = ::RegGetValueW(value.root, value.key, kLogPixels, RRF_RT_REG_DWORD, nullptr, &value.before,
                                   &size) == ERROR_SUCCESS;
    Write(value.root, value.key, dpi);
  }
}

ScreenDensity::~ScreenDensity() {
  for (const Value& value : values_) {
    if (value.existed) {
      Write(value.root, value.key, value.before);
    } else {
      ::RegDeleteKeyValueW(value.root, value.key, kLogPixels);
    }
  }
}

}  // namespace marbelo::test
