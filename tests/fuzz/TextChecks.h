#pragma once
// Checks of written text shared by the writer fuzz targets, made here independently of the
// code under test.
#include <cstdint>
#include <string_view>

namespace capyra::fuzz {

// Well-formed UTF-8: no stray continuation bytes, cut sequences, overlong forms, surrogates
// or values past U+10FFFF.
inline bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = cp << 6 | (cc & 0x3F);
    }
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// A C0 control character or DEL, other than those listed in Allowed.
inline bool HasControl(std::string_view s, std::string_view allowed = {}) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 || c == 0x7F) && allowed.find(ch) == std::string_view::npos) return true;
  }
  return false;
}

}  // namespace capyra::fuzz
