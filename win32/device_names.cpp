/*
 * Spots file names that Windows would read as a device rather than a file, and reports them as
 * error codes whose messages name the device. DeviceNamedAsAFile cuts the name down to what the
 * system compares, matches it against the table of reserved names, and returns the table position
 * plus one as the code. DeviceNameErrors turns that code back into text by indexing the same
 * table, so the table's order is the meaning of every code handed out.
 */
#include "device_names.h"

#include <array>
#include <string>

namespace marbelo::win {
namespace {

// UTF-16 for the names, UTF-8 for the messages. The superscript digits are U+00B9, U+00B2 and U+00B3.
struct Device {
  // Compared against the trimmed base of a file name, ignoring case.
  std::wstring_view name;
  // Put into the error message as it stands.
  const char* text;
};

// An entry's position plus one is its error code, so reordering or inserting entries changes what
// existing codes mean.
constexpr std::array kDevices = {
    Device{L"CON", "CON"},
    Device{L"PRN", "PRN"},
    Device{L"AUX", "AUX"},
    Device{L"NUL", "NUL"},
    Device{L"CONIN$", "CONIN$"},
    Device{L"CONOUT$", "CONOUT$"},
    Device{L"COM1", "COM1"},
    Device{L"COM2", "COM2"},
    Device{L"COM3", "COM3"},
    Device{L"COM4", "COM4"},
    Device{L"COM5", "COM5"},
    Device{L"COM6", "COM6"},
    Device{L"COM7", "COM7"},
    Device{L"COM8", "COM8"},
    Device{L"COM9", "COM9"},
    Device{L"COM\u00B9", "COM\u00B9"},
    Device{L"COM\u00B2", "COM\u00B2"},
    Device{L"COM\u00B3", "COM\u00B3"},
    Device{L"LPT1", "LPT1"},
    Device{L"LPT2", "LPT2"},
    Device{L"LPT3", "LPT3"},
    Device{L"LPT4", "LPT4"},
    Device{L"LPT5", "LPT5"},
    Device{L"LPT6", "LPT6"},
    Device{L"LPT7", "LPT7"},
    Device{L"LPT8", "LPT8"},
    Device{L"LPT9", "LPT9"},
    Device{L"LPT\u00B9", "LPT\u00B9"},
    Device{L"LPT\u00B2", "LPT\u00B2"},
    Device{L"LPT\u00B3", "LPT\u00B3"},
};

// Only ASCII letters are folded, so the superscript digits match only themselves.
wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Lengths are checked first, so "COM10" never matches "COM1".
bool SameName(std::wstring_view one, std::wstring_view other) {
  if (one.size() != other.size()) return false;
  for (std::size_t i = 0; i < one.size(); ++i) {
    if (Upper(one[i]) != Upper(other[i])) return false;
  }
  return true;
}

// The device's number in kDevices plus one, or 0.
int DeviceOf(std::wstring_view base) {
  // A linear scan; the first match wins, so the returned code is one more than the matching
  // entry's position.
  for (std::size_t i = 0; i < kDevices.size(); ++i) {
    if (SameName(base, kDevices[i].name)) return static_cast<int>(i) + 1;
  }
  return 0;
}

class DeviceNameCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows device names"; }
  // Codes outside 1 to the table's size, such as 0 or one from another table, get the general text
  // instead of indexing past the table.
  std::string message(int code) const override {
    if (code < 1 || code > static_cast<int>(kDevices.size())) return "a device's name on Windows";
    const std::string device = kDevices[static_cast<std::size_t>(code) - 1].text;
    return device +
           " is a device's name on Windows, whatever follows it in a file's name: give the page another "
           "name, or \\\\.\\" +
           device + " to write to the device itself";
  }
  // Any device code compares equal to std::errc::invalid_argument; 0 stays the empty condition.
  std::error_condition default_error_condition(int code) const noexcept override {
    return code == 0 ? std::error_condition() : std::errc::invalid_argument;
  }
};

}  // namespace

std::error_code DeviceNamedAsAFile(std::wstring_view name) {
  // As the system reads a device's name: what stands before the first "."
  // (or ":", a stream's), without the blanks after it.
  std::wstring_view base = name.substr(0, name.find_first_of(L".:"));
  while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
  // "con.txt" gives the base "con", which matches CON, code 1; "COM1 .log" trims to "COM1", code
  // 7.
  const int device = DeviceOf(base);
  // A name that is the base alone, such as "NUL", is the device on purpose and gets no error. "CON
  // " has a trimmed base shorter than the name, so it is still reported.
  if (device == 0 || base.size() == name.size()) return {};
  return {device, DeviceNameErrors()};
}

const std::error_category& DeviceNameErrors() noexcept {
  // A single object, because error codes compare categories by identity.
  static const DeviceNameCategory category;
  return category;
}

}  // namespace marbelo::win
