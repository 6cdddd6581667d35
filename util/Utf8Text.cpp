#include "util/Utf8Text.h"

namespace capyra {

bool DecodeUtf8(std::string_view s, const std::function<bool(uint32_t codePoint)>& accept) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (!accept(c)) return false;
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    if (!accept(cp)) return false;
    i += len;
  }
  return true;
}

bool IsWellFormedUtf8(std::string_view s) {
  return DecodeUtf8(s, [](uint32_t) { return true; });
}

bool IsPrintableUtf8(std::string_view s) {
  return DecodeUtf8(s, [](uint32_t c) { return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0x7F; });
}

}  // namespace capyra
