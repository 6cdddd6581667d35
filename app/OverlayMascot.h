#pragma once
// The mascot picture shown at the right edge of the overlay's normal view.
#include <cstdint>
#include <memory>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

inline constexpr int32_t kMascotWidth = 183, kMascotHeight = 224;

// The 32-bit premultiplied mascot strip from the program's data folder, or a simpler one
// drawn here when the file is missing or unreadable.
std::unique_ptr<TDIB> LoadOverlayMascot();

// Where the mascot lies on an overlay of Width x Height: 16 pixels from its right edge,
// centred in its height.
inline TRect MascotRectFor(int32_t width, int32_t height) {
  return MakeSizedRect(width - 16 - kMascotWidth, (height - kMascotHeight) / 2, kMascotWidth, kMascotHeight);
}

}  // namespace capyra
