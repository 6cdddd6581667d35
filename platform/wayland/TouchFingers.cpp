/*
 * Tracks the fingers that are down, in touch-down order. Each finger keeps the offset and scale of
 * the surface it went down on, so its later moves map surface units to picture pixels the same
 * way.
 */
#include "platform/wayland/TouchFingers.h"

#include <algorithm>
#include <cmath>

namespace capyra {

TPoint TTouchFingers::Place(const TFinger& f, double x, double y) {
  // Each axis is rounded on its own: with scale 2 and offset (100, 0), surface point (10.3, 5)
  // lands at (121, 10).
  return TPoint{f.Offset.X + static_cast<int32_t>(std::lround(x * f.Scale)),
                f.Offset.Y + static_cast<int32_t>(std::lround(y * f.Scale))};
}

void TTouchFingers::Down(int32_t id, TPoint offset, double scale, double x, double y) {
  Up(id);  // an id is reused only after its finger was lifted; never keep two
  TFinger f;
  f.Point.Id = id;
  f.Offset = offset;
  f.Scale = scale;
  f.Point.Position = Place(f, x, y);
  fingers_.push_back(f);
}

void TTouchFingers::Move(int32_t id, double x, double y) {
  for (TFinger& f : fingers_) {
    if (f.Point.Id == id) f.Point.Position = Place(f, x, y);
  }
}

void TTouchFingers::Up(int32_t id) {
  std::erase_if(fingers_, [id](const TFinger& f) { return f.Point.Id == id; });
}

std::vector<TTouchPoint> TTouchFingers::Points() const {
  std::vector<TTouchPoint> points;
  for (const TFinger& f : fingers_) points.push_back(f.Point);
  return points;
}

}  // namespace capyra
