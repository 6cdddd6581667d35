#include "ui/WallPaper.h"

#include <algorithm>

#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {
void Put(TDIB& dest, const TDIB& src, int32_t x, int32_t y, const TRect& s) {
  if (s.IsEmpty()) return;
  if (src.BitCount() == 32 && dest.BitCount() == 32) {
    BlendOver(src, dest, x, y, 256, s);
  } else {
    CopyTo(src, dest, x, y, s);
  }
}

// Repeats tile S over [x0, x1) x [y0, y1), cutting the last tiles short.
void Repeat(TDIB& dest, const TDIB& src, const TRect& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (s.IsEmpty()) return;
  const TRect clip = Intersect(dest.ClipRect(), TRect{x0, y0, x1, y1});
  if (clip.IsEmpty()) return;
  // Start at the first tile that reaches into the clip rectangle.
  const int32_t fx = x0 + (clip.Left - x0) / s.Width() * s.Width();
  const int32_t fy = y0 + (clip.Top - y0) / s.Height() * s.Height();
  for (int32_t y = fy; y < clip.Bottom; y += s.Height()) {
    for (int32_t x = fx; x < clip.Right; x += s.Width()) {
      Put(dest, src, x, y,
          TRect{s.Left, s.Top, s.Left + std::min(s.Width(), x1 - x), s.Top + std::min(s.Height(), y1 - y)});
    }
  }
}
}  // namespace

void TileNine(TDIB& dest, const TDIB& w, const TRect& b, const TRect& a) {
  if (w.Empty() || a.IsEmpty()) return;
  const int32_t W = w.Width(), H = w.Height();
  const int32_t l = std::clamp(b.Left, 0, W), t = std::clamp(b.Top, 0, H);
  const int32_t r = std::clamp(b.Right, 0, W - l), bt = std::clamp(b.Bottom, 0, H - t);
  const int32_t il = a.Left + l, it = a.Top + t, ir = a.Right - r, ib = a.Bottom - bt;
  // Corners once.
  Put(dest, w, a.Left, a.Top, TRect{0, 0, l, t});
  Put(dest, w, ir, a.Top, TRect{W - r, 0, W, t});
  Put(dest, w, a.Left, ib, TRect{0, H - bt, l, H});
  Put(dest, w, ir, ib, TRect{W - r, H - bt, W, H});
  // Edges and centre repeated.
  Repeat(dest, w, TRect{l, 0, W - r, t}, il, a.Top, ir, it);
  Repeat(dest, w, TRect{l, H - bt, W - r, H}, il, ib, ir, a.Bottom);
  Repeat(dest, w, TRect{0, t, l, H - bt}, a.Left, it, il, ib);
  Repeat(dest, w, TRect{W - r, t, W, H - bt}, ir, it, a.Right, ib);
  Repeat(dest, w, TRect{l, t, W - r, H - bt}, il, it, ir, ib);
}

}  // namespace capyra
