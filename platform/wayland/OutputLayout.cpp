/*
 * Places outputs in the virtual screen: one scale for all of them, each output's own pixel size at
 * its scaled logical position, and the bounds of them all.
 */
#include "platform/wayland/OutputLayout.h"

#include <algorithm>
#include <cmath>

namespace capyra {

std::vector<TRect> PlaceOutputs(const std::vector<TOutputPlacement>& outputs) {
  double scale = 1.0;
  for (const TOutputPlacement& o : outputs) {
    // A logical size of 0 is skipped, and the scale never drops below 1. Example: 3840 pixels over
    // 1920 units gives 2, so an output at logical x 1920 starts at pixel 3840.
    if (o.LogicalWidth > 0) scale = std::max(scale, static_cast<double>(o.PixelWidth) / o.LogicalWidth);
    if (o.LogicalHeight > 0) scale = std::max(scale, static_cast<double>(o.PixelHeight) / o.LogicalHeight);
  }
  std::vector<TRect> rects;
  rects.reserve(outputs.size());
  for (const TOutputPlacement& o : outputs) {
    const auto x = static_cast<int32_t>(std::lround(o.LogicalX * scale));
    const auto y = static_cast<int32_t>(std::lround(o.LogicalY * scale));
    rects.push_back(MakeSizedRect(x, y, o.PixelWidth, o.PixelHeight));
  }
  return rects;
}

TRect UnionOfRects(const std::vector<TRect>& rects) {
  TRect u{0, 0, 0, 0};
  bool any = false;
  for (const TRect& r : rects) {
    // Empty rectangles add nothing, so a zero-sized output cannot stretch the union toward its
    // corner.
    if (r.IsEmpty()) continue;
    u = any ? TRect{std::min(u.Left, r.Left), std::min(u.Top, r.Top), std::max(u.Right, r.Right),
                    std::max(u.Bottom, r.Bottom)}
            : r;
    any = true;
  }
  return u;
}

}  // namespace capyra
