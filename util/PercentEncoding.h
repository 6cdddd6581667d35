#pragma once
// Percent-encoding of bytes for URIs (file:// addresses, mailto: links).
#include <string>
#include <string_view>

namespace capyra {

// Every byte but the unreserved ones (letters, digits, "-._~") and those in `keep` becomes
// %XX, upper-case hex. Text is encoded as the bytes it is given (UTF-8 for non-ASCII).
std::string PercentEncode(std::string_view bytes, std::string_view keep = {});

}  // namespace capyra
