#pragma once
// A turned or mirrored output (wl_output's transform: 0 normal, 1 to 3 turned by 90, 180
// and 270 degrees, 4 to 7 the same mirrored first) keeps its pixels as its buffer holds
// them; a copy of it is turned back here to the picture the user sees.
#include <cstdint>
#include <memory>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// The upright picture's size for a copy of Width x Height.
TPoint UprightSize(int32_t transform, int32_t width, int32_t height);
// Where pixel (X, Y) of the upright W x H picture lies in the copy.
TPoint CopyPixelOf(int32_t transform, int32_t x, int32_t y, int32_t w, int32_t h);
// The upright picture of a 32-bit copy; null for a transform outside 0 to 7.
std::unique_ptr<TDIB> UprightPicture(const TDIB& copy, int32_t transform);

}  // namespace capyra
