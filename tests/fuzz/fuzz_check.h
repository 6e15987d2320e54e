#pragma once
// What every fuzz target uses to state its properties. A broken property
// aborts: libFuzzer then keeps the input as a crash, and the replay test of
// the kept inputs fails on it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace marbelo::fuzz {

// The bytes with C escapes, so that a failing input can be read in the log.
inline std::string Escaped(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out + "\"";
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace marbelo::fuzz

// The detail is only built when the property is broken.
#define MARBELO_FUZZ_CHECK(condition, detail)                                          \
  do {                                                                                 \
    if (!(condition)) ::marbelo::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
