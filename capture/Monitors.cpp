#include "capture/Monitors.h"

#include <cstdint>

namespace capyra {

namespace {
// Distance along one axis from V to the pixel span [Low, High).
int64_t AxisDistance(int32_t v, int32_t low, int32_t high) {
  if (v < low) return static_cast<int64_t>(low) - v;
  if (v >= high) return static_cast<int64_t>(v) - high + 1;
  return 0;
}
}  // namespace

bool NearestMonitor(const std::vector<TRect>& monitors, TPoint p, TRect& nearest) {
  int64_t best = -1;
  for (const TRect& m : monitors) {
    if (m.IsEmpty()) continue;
    const int64_t dx = AxisDistance(p.X, m.Left, m.Right), dy = AxisDistance(p.Y, m.Top, m.Bottom);
    const int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      nearest = m;
    }
  }
  return best >= 0;
}

}  // namespace capyra
