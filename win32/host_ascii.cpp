/*
 * Converts a UTF-8 host name to its ASCII form with the system's IdnToAscii. The name is widened
 * to UTF-16 first. The result is either the converted host as UTF-8 or, as the refusal reason, the
 * system's error text without its closing stop.
 */
#include "host_ascii.h"

#include <windows.h>

#include <string>

#include "core/page_file.h"
#include "error_text.h"
#include "text_convert.h"

namespace marbelo::win {
namespace {

std::string LastRefusal() { return std::string(WithoutClosingStop(SystemErrorText(::GetLastError()))); }

}  // namespace

HostAscii::Result SystemHostAscii::ToAscii(TextView host) const {
  const std::wstring wide = FromUtf8(host);
  const int length = static_cast<int>(wide.size());
  // The first call measures, the second converts.
  const int size = ::IdnToAscii(0, wide.data(), length, nullptr, 0);
  if (size <= 0) return {std::nullopt, LastRefusal()};
  std::wstring ascii(static_cast<std::size_t>(size), L'\0');
  if (::IdnToAscii(0, wide.data(), length, ascii.data(), size) <= 0) return {std::nullopt, LastRefusal()};
  return {Utf16ToUtf8(AsUtf16(ascii)), ""};
}

}  // namespace marbelo::win
