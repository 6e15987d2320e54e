/*
 * Converts a UTF-8 host to its ASCII form, preferring ICU's UTS #46 converter loaded at run time
 * from the system's icu.dll or icuuc.dll and falling back to IdnToAscii. The Icu object is built
 * once in the constructor; when loading fails, icu_ stays null and every ToAscii call takes the
 * fallback. The fallback refuses any host that holds a deviation character. A refusal is an empty
 * value with a reason; success carries the host with an empty reason.
 */
#include "system_host_ascii.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "core/code_page.h"
#include "core/page_file/page_file.h"
#include "error_text.h"
#include "text_convert.h"

namespace marbelo::win {
namespace {

// ICU's C interface as Windows ships it, its names without a version: the
// few declarations the conversion needs, from ICU's uidna.h.
struct UIDNA;
// ICU writes into this struct by its own layout, so the field order and widths must stay as they
// are.
struct UIDNAInfo {
  std::int16_t size;
  std::int8_t isTransitionalDifferent;
  std::int8_t reservedB3;
  std::uint32_t errors;
  std::int32_t reservedI2;
  std::int32_t reservedI3;
};
using UErrorCode = int;  // U_ZERO_ERROR 0; above it, a failure
constexpr UErrorCode kBufferOverflow = 15;
constexpr std::uint32_t kCheckBidi = 4, kCheckContextJ = 8, kNonTransitionalToAscii = 0x10;
using OpenUts46 = UIDNA* (*)(std::uint32_t options, UErrorCode* status);
using NameToAsciiUtf8 = std::int32_t (*)(const UIDNA* idna, const char* name, std::int32_t length, char* dest,
                                         std::int32_t capacity, UIDNAInfo* info, UErrorCode* status);
using CloseIdna = void (*)(UIDNA* idna);

// What each of ICU's UIDNA_ERROR_ bits says is wrong with the host.
constexpr struct {
  std::uint32_t Bit;
  const char* Text;
} kIdnaErrors[] = {
    {0x1, "a label is empty"},
    {0x2, "a label is longer than 63 bytes"},
    {0x4, "the name is longer than 253 bytes"},
    {0x8, "a label starts with a hyphen"},
    {0x10, "a label ends with a hyphen"},
    {0x20, "a label has hyphens in its third and fourth places"},
    {0x40, "a label starts with a combining mark"},
    {0x80, "the name holds a character IDNA does not allow"},
    {0x100, "a label's Punycode is not valid"},
    {0x200, "a label holds a full stop"},
    {0x400, "an xn-- label is not valid"},
    {0x800, "the name breaks the rules of right-to-left text"},
    {0x1000, "a joiner stands where IDNA allows none"},
    {0x2000, "a punctuation mark stands where IDNA allows none"},
    {0x4000, "the name mixes two kinds of Arabic digits"},
};

std::string LastRefusal() { return std::string(WithoutClosingStop(SystemErrorText(::GetLastError()))); }

// Yields null when the module exports no such name, which Load checks before using any pointer.
template <typename Call>
Call Lookup(HMODULE module, const char* name) noexcept {
  // Through the generic function pointer type, which converts to any other without a warning.
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

struct ModuleFree {
  void operator()(HMODULE module) const noexcept { ::FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// The deviation characters of UTS #46 (section 4): transitional and
// non-transitional processing convert a host that holds one differently.
char32_t DeviationIn(TextView host) {
  // Walks the text one UTF-8 character at a time, advancing by each character's byte length; 0
  // means no deviation was found.
  for (std::size_t at = 0; at < host.size();) {
    const Utf8Character c = DecodeUtf8(host, at);
    if (c.Code == 0x00DF || c.Code == 0x03C2 || c.Code == 0x200C || c.Code == 0x200D) return c.Code;
    at += c.Length;
  }
  return 0;
}

HostAscii::Result IdnToAsciiOf(TextView host) {
  const std::wstring wide = FromUtf8(host);
  const int length = static_cast<int>(wide.size());
  // The first call measures, the second converts.
  const int size = ::IdnToAscii(0, wide.data(), length, nullptr, 0);
  if (size <= 0) return {std::nullopt, LastRefusal()};
  std::wstring ascii(static_cast<std::size_t>(size), L'\0');
  if (::IdnToAscii(0, wide.data(), length, ascii.data(), size) <= 0) return {std::nullopt, LastRefusal()};
  return {Utf16ToUtf8(AsUtf16(ascii)), ""};
}

}  // namespace

// ICU's UTS #46 conversion, non-transitional, with the checks of IDNA2008
// libidn2 makes too (bidirectional text, joiners).
class SystemHostAscii::Icu {
 public:
  // Nothing where the system has no ICU or its ICU lacks the conversion.
  static std::unique_ptr<Icu> Load() {
    for (const wchar_t* name : {L"icu.dll", L"icuuc.dll"}) {
      // LOAD_LIBRARY_SEARCH_SYSTEM32 limits the search to the system directory, so a DLL of that
      // name elsewhere on the search path is not loaded.
      UniqueModule module(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
      if (!module) continue;
      const auto open = Lookup<OpenUts46>(module.get(), "uidna_openUTS46");
      const auto toAscii = Lookup<NameToAsciiUtf8>(module.get(), "uidna_nameToASCII_UTF8");
      const auto close = Lookup<CloseIdna>(module.get(), "uidna_close");
      // A DLL that lacks any of the three functions is freed as module leaves scope, and the next
      // name is tried.
      if (!open || !toAscii || !close) continue;
      UErrorCode status = 0;
      UIDNA* idna = open(kNonTransitionalToAscii | kCheckBidi | kCheckContextJ, &status);
      if (status > 0 || idna == nullptr) continue;
      // The module moves into the Icu object, which keeps the DLL loaded for as long as toAscii
      // and close point into it.
      return std::make_unique<Icu>(std::move(module), idna, toAscii, close);
    }
    return nullptr;
  }
  Icu(UniqueModule module, UIDNA* idna, NameToAsciiUtf8 toAscii, CloseIdna close)
      : module_(std::move(module)), idna_(idna), toAscii_(toAscii), close_(close) {}
  // Runs before the members are destroyed, so uidna_close is called while module_ still holds the
  // DLL.
  ~Icu() { close_(idna_); }
  Icu(const Icu&) = delete;
  Icu& operator=(const Icu&) = delete;

  Result ToAscii(TextView host) const {
    // A first guess at the output size: a 10-byte host starts with 104 bytes. On overflow the
    // buffer grows to ICU's reported length plus one, and the call is repeated.
    std::string ascii(host.size() * 4 + 64, '\0');
    for (;;) {
      // ICU does nothing when it is handed a failed status, so status and info are reset before
      // every call, including the retry.
      UIDNAInfo info{sizeof(UIDNAInfo), 0, 0, 0, 0, 0};
      UErrorCode status = 0;
      const std::int32_t length = toAscii_(idna_, host.data(), static_cast<std::int32_t>(host.size()), ascii.data(),
                                           static_cast<std::int32_t>(ascii.size()), &info, &status);
      if (status == kBufferOverflow) {
        ascii.resize(static_cast<std::size_t>(length) + 1);
        continue;
      }
      if (status > 0) return {std::nullopt, "ICU's conversion failed (error " + std::to_string(status) + ")"};
      // Only the first listed error bit that is set is reported; bits that are not in the table
      // fall to the generic message with the raw number.
      for (const auto& error : kIdnaErrors) {
        if ((info.errors & error.Bit) != 0) return {std::nullopt, error.Text};
      }
      if (info.errors != 0)
        return {std::nullopt, "IDNA refuses the name (ICU's errors " + std::to_string(info.errors) + ")"};
      ascii.resize(static_cast<std::size_t>(length));
      return {ascii, ""};
    }
  }

 private:
  UniqueModule module_;  // outlives the converter, which is closed first
  UIDNA* idna_;
  NameToAsciiUtf8 toAscii_;
  CloseIdna close_;
};

SystemHostAscii::SystemHostAscii() : icu_(Icu::Load()) {}
SystemHostAscii::~SystemHostAscii() = default;

HostAscii::Result SystemHostAscii::ToAscii(const Utf8Text& text) const {
  const TextView host = text.Bytes();
  if (icu_) return icu_->ToAscii(host);
  if (const char32_t deviation = DeviationIn(host)) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "U+";
    // Four hex digits, high nibble first: for 0x200C the shifts 12, 8, 4 and 0 give U+200C.
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(deviation >> shift) & 0xF];
    return {std::nullopt, "this system converts its " + name +
                              " otherwise than browsers do (it has no ICU for UTS #46's non-transitional "
                              "processing, only IdnToAscii): write the host in its xn-- form, as a browser's address "
                              "bar shows it"};
  }
  // Without a deviation character, transitional and non-transitional processing agree, so
  // IdnToAscii's answer stands.
  return IdnToAsciiOf(host);
}

}  // namespace marbelo::win
