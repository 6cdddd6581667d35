#pragma once
// Drawing one frame of a strip onto a bitmap.
#include <cstdint>

#include "gfx/DIBmp.h"

namespace capyra {

// Draws frame Index (see FrameRect) at (X, Y) of Dest. A 32-bit strip in dmAlphaBlend is
// composed by its premultiplied alpha; every other strip is copied opaquely.
void DrawFrame(const TDIBmp& strip, TDIB& dest, int32_t x, int32_t y, int32_t index);

}  // namespace capyra
