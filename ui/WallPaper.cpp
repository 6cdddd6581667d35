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

uint32_t BevelLight(uint32_t c) {
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) out |= (((c >> shift) & 0xFF) + 256) / 2 << shift;
  return out;
}

uint32_t BevelDark(uint32_t c) {
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) out |= ((c >> shift) & 0xFF) / 2 << shift;
  return out;
}

void PaintFrameRing(TDIB& dest, int32_t w, int32_t h, const TRect& f, const TDIB& wallpaper, const TRect& border,
                    uint32_t color) {
  if (f == TRect{} || w <= 0 || h <= 0) return;
  const TRect window{0, 0, w, h};
  const TRect client{f.Left, f.Top, w - f.Right, h - f.Bottom};
  // The ring as four bands around the client area.
  const TRect bands[4] = {{0, 0, w, client.Top}, {0, client.Bottom, w, h}, {0, client.Top, client.Left, client.Bottom},
                          {client.Right, client.Top, w, client.Bottom}};
  const TRect saved = dest.ClipRect();
  for (const TRect& band : bands) {
    const TRect clip = Intersect(saved, band);
    if (clip.IsEmpty()) continue;
    dest.SetClipRect(clip);
    if (!wallpaper.Empty()) {
      TileNine(dest, wallpaper, border, window);
    } else {
      FillRect(dest, window, BevelDark(color), 256);
      // Lit from the top left: the light tone over the top and left sides, clipped to
      // the corner diagonals by drawing it as shrinking rows.
      const int32_t depth = std::max({f.Left, f.Top, f.Right, f.Bottom});
      for (int32_t i = 0; i < depth; ++i) {
        FillRect(dest, TRect{i, i, w - i - 1, i + 1}, BevelLight(color), 256);
        FillRect(dest, TRect{i, i, i + 1, h - i - 1}, BevelLight(color), 256);
      }
      // One black line around it all.
      FillRect(dest, TRect{0, 0, w, 1}, 0xFF000000, 256);
      FillRect(dest, TRect{0, h - 1, w, h}, 0xFF000000, 256);
      FillRect(dest, TRect{0, 0, 1, h}, 0xFF000000, 256);
      FillRect(dest, TRect{w - 1, 0, w, h}, 0xFF000000, 256);
    }
  }
  dest.SetClipRect(saved);
}

}  // namespace capyra
