#pragma once
// Whether bytes are text that files read by other programs (desktop entries, XML lists)
// can hold as they are.
#include <cstdint>
#include <functional>
#include <string_view>

namespace capyra {

// Decodes S, handing every code point to Accept; false when S is not well-formed UTF-8 or
// Accept refused a code point.
bool DecodeUtf8(std::string_view s, const std::function<bool(uint32_t codePoint)>& accept);

// Well-formed UTF-8: no stray or missing continuation bytes, overlong forms, surrogates or
// values past U+10FFFF.
bool IsWellFormedUtf8(std::string_view s);

// Well-formed UTF-8 without C0 control characters or DEL, except tab, line feed and
// carriage return, which both formats can escape.
bool IsPrintableUtf8(std::string_view s);

}  // namespace capyra
