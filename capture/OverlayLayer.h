#pragma once
// The overlay's layer: the 32-bit premultiplied picture drawn over the frozen screen.
#include <cstdint>

namespace capyra {

// The normal view's tint: the opaque blue 0xFF1D649E scaled to a 34 % premultiplied cover.
constexpr uint32_t kNormalViewTint = 0x57092236u;

}  // namespace capyra
