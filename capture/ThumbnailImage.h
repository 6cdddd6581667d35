#pragma once
// The reduced copy of a capture with a soft shadow that the thumbnail window shows.
#include <cstdint>
#include <memory>

#include "gfx/DIBmp.h"

namespace capyra {

// The image part sits this far left of and above the centre of the shadow.
constexpr int32_t kThumbShadowBorder = 9;
constexpr int32_t kThumbImageX = 7, kThumbImageY = 5;

// Scale that fits w x h into 45 % of the primary screen (at least 256 x 256 pixels);
// never above 1.
double ThumbnailScale(int32_t w, int32_t h, int32_t primaryWidth, int32_t primaryHeight);

// Region of the 32-bit Capture, reduced by ThumbnailScale with area averaging, over a
// shadow made of its alpha blurred four times by 5 x 5 means, 18 pixels larger than the
// reduced image. Null for an empty capture or region.
std::unique_ptr<TDIB> MakeThumbnailImage(const TDIB& capture, TRect region, int32_t primaryWidth,
                                         int32_t primaryHeight);

}  // namespace capyra
