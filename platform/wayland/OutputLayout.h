#pragma once
// Where each Wayland output's pixels go in the virtual screen. Outputs are copied at their
// own pixels; their places come from their logical positions. With the scale s of the
// most finely scaled output (its pixels per logical unit), an output at logical (x, y)
// starts at (x * s, y * s): at scale 1 everywhere the virtual screen is the logical
// layout itself; at one scale everywhere it is that layout in pixels, with no overlap and
// no gap; outputs of a coarser scale keep their own pixels and leave a black margin to
// their right and bottom.
#include <cstdint>
#include <vector>

#include "gfx/Geometry.h"

namespace capyra {

struct TOutputPlacement {
  int32_t LogicalX = 0, LogicalY = 0;
  int32_t LogicalWidth = 0, LogicalHeight = 0;
  int32_t PixelWidth = 0, PixelHeight = 0;  // as shown: width and height already turned by the transform
};

// One rectangle per output, in the order given.
std::vector<TRect> PlaceOutputs(const std::vector<TOutputPlacement>& outputs);
// The union of the rectangles; an empty rectangle when there are none.
TRect UnionOfRects(const std::vector<TRect>& rects);

}  // namespace capyra
