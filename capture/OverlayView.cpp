/*
 * Maps client points to frozen-screen pixels and back, and turns sample corners into a rectangle.
 */
#include "capture/OverlayView.h"

#include <algorithm>

namespace capyra {

TPoint ViewToImage(const TViewMapping& v, int32_t x, int32_t y) {
  const float zoom = static_cast<float>(v.Zoom);
  const float ix = (static_cast<float>(x) + static_cast<float>(v.Offset.X)) / zoom;
  const float iy = (static_cast<float>(y) + static_cast<float>(v.Offset.Y)) / zoom;
  // Truncation toward zero: at zoom 2, x = 5 gives pixel 2, and x = −1 gives 0, as x = 0 does.
  return TPoint{static_cast<int32_t>(std::trunc(ix)), static_cast<int32_t>(std::trunc(iy))};
}

TRect ImageToView(const TViewMapping& v, const TRect& r) {
  return TRect{RoundEven(r.Left * v.Zoom - v.Offset.X), RoundEven(r.Top * v.Zoom - v.Offset.Y),
               RoundEven(r.Right * v.Zoom - v.Offset.X), RoundEven(r.Bottom * v.Zoom - v.Offset.Y)};
}

TRect NormalizedSample(const TSampleCorners& s) {
  // Inclusive corners (5, 5) and (3, 3) give {3, 3, 6, 6}.
  return TRect{std::min(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.X1, s.X2) + 1, std::max(s.Y1, s.Y2) + 1};
}

bool SampleIsArea(const TSampleCorners& s) { return s.X1 != s.X2 || s.Y1 != s.Y2; }

}  // namespace capyra
