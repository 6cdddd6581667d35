#include "gfx/PixelClip.h"

#include <algorithm>

namespace capyra {

bool ClipCopy(const TDIB& src, const TDIB& dest, int32_t& x, int32_t& y, TRect& s) {
  if (s.IsEmpty()) return false;
  // 64-bit arithmetic: positions far outside must not wrap around.
  int64_t sl = s.Left, st = s.Top, sr = s.Right, sb = s.Bottom, dx = x, dy = y;
  const TRect sp = PixelBounds(src);
  if (sl < sp.Left) dx += sp.Left - sl, sl = sp.Left;
  if (st < sp.Top) dy += sp.Top - st, st = sp.Top;
  sr = std::min<int64_t>(sr, sp.Right);
  sb = std::min<int64_t>(sb, sp.Bottom);

  const TRect c = EffectiveClip(dest);
  if (dx < c.Left) sl += c.Left - dx, dx = c.Left;
  if (dy < c.Top) st += c.Top - dy, dy = c.Top;
  if (dx + (sr - sl) > c.Right) sr = c.Right + sl - dx;
  if (dy + (sb - st) > c.Bottom) sb = c.Bottom + st - dy;
  if (sr <= sl || sb <= st) return false;
  s = TRect{static_cast<int32_t>(sl), static_cast<int32_t>(st), static_cast<int32_t>(sr), static_cast<int32_t>(sb)};
  x = static_cast<int32_t>(dx);
  y = static_cast<int32_t>(dy);
  return true;
}

void CopyDetached(const TDIB& src, TDIB& copy) {
  copy.CreateCopy(src, true);
  copy.MoveOrigin(src.OriginX(), src.OriginY());
  copy.SetClipRect(src.ClipRect());
}

}  // namespace capyra
