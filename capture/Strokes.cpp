#include "capture/Strokes.h"

#include <algorithm>

namespace capyra {

int32_t StrokeMargin(float penWidth) { return std::max(RoundEven(penWidth), 8) / 2 + 17; }

TPoly DrawingPoints(const TInk& ink, bool annotation) {
  TPoly points = ink.Points;
  if (annotation && points.size() == 1) points.push_back(TPointF{points[0].X + 1.0 / 1024.0, points[0].Y});
  return points;
}

TRect RectangleSelectionPixels(const TPoly& q) {
  if (q.size() < 3) return TRect{};
  const TPointF a = q[0], b = q[2];
  return TRect{std::min(RoundEven(a.X - 0.01), RoundEven(b.X - 0.01)),
               std::min(RoundEven(a.Y - 0.01), RoundEven(b.Y - 0.01)),
               std::max(RoundEven(a.X + 0.01), RoundEven(b.X + 0.01)),
               std::max(RoundEven(a.Y + 0.01), RoundEven(b.Y + 0.01))};
}

TRect RectPixelBounds(const TInk& ink) {
  return !IsRectangle(ink) || ink.Points.size() < 4 ? ink.DirtyRect : RectangleSelectionPixels(ink.Points);
}

void RectStrokeBounds(TOverlayState& s, int32_t index) {
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  if (index < 0 || static_cast<size_t>(index) >= s.Strokes.size()) return;
  TInk& k = s.Strokes[static_cast<size_t>(index)];
  k.DirtyRect = RectPixelBounds(k);
}

bool RemoveNewestAnnotation(TOverlayState& s) {
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  if (s.Strokes.size() <= 1) return false;
  const int32_t newest = static_cast<int32_t>(s.Strokes.size()) - 1;
  if (s.ActiveStroke == newest) s.ActiveStroke = -1;  // the stroke under the mouse ends here
  s.Strokes.pop_back();
  return true;
}

}  // namespace capyra
