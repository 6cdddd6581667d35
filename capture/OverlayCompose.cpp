#include "capture/OverlayCompose.h"

#include <algorithm>
#include <cstring>

#include "gfx/kernels/Prims.h"
#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {

uint32_t* Row32(const TDIB& b, int32_t x, int32_t y) { return reinterpret_cast<uint32_t*>(b.ScanLine(y)) + x; }

TRect ClipToAll(TRect r, const TDIB& a, const TDIB& b, const TDIB& c) {
  return Intersect(Intersect(Intersect(r, a.BoundsRect()), b.BoundsRect()), c.BoundsRect());
}

// One row of the screen made opaque with the layer over it (premultiplied source-over).
// The copy and the opaque alpha are one weighting pass: colour × 256, alpha := 255.
void ComposeRow(const TPrimsKernels& k, const TDIB& layer, const TDIB& screen, TDIB& dest, int32_t left, int32_t y,
                int32_t n) {
  static constexpr uint16_t kKeep[4] = {256, 256, 256, 0}, kOpaque[4] = {0, 0, 0, 255 * 256};
  uint32_t* d = Row32(dest, left, y);
  k.Weight32(Row32(screen, left, y), d, n, kKeep, kOpaque);
  k.BlendOver32(Row32(layer, left, y), d, n, 256);
}

}  // namespace

void ComposeLayerOverScreen(const TDIB& layer, const TDIB& screen, TDIB& dest, TRect r) {
  if (layer.BitCount() != 32 || screen.BitCount() != 32 || dest.BitCount() != 32) return;
  r = ClipToAll(r, layer, screen, dest);
  if (r.IsEmpty()) return;
  const TPrimsKernels& k = Prims();
  ForRowBands(r.Height(), int64_t{r.Height()} * r.Width(), [&](int32_t first, int32_t last) {
    for (int32_t y = r.Top + first; y < r.Top + last; ++y) ComposeRow(k, layer, screen, dest, r.Left, y, r.Width());
  });
}

void ComposeFirstFrameRows(const TFirstFrame& f, TDIB& layer, bool layerTinted, TDIB& dest, TRect r, int32_t first,
                           int32_t last) {
  if (!f.Screen || f.Screen->BitCount() != 32 || layer.BitCount() != 32 || dest.BitCount() != 32) return;
  r = ClipToAll(r, layer, *f.Screen, dest);
  if (r.IsEmpty()) return;
  const int32_t top = r.Top + first, bottom = std::min(r.Top + last, r.Bottom);
  const TPrimsKernels& k = Prims();
  const int32_t n = r.Width();
  const bool mascot = f.MascotAlpha > 0 && f.Mascot && f.Mascot->BitCount() == 32;
  // The mascot's part of R, in mascot picture coordinates.
  const TRect m = mascot ? Intersect(Intersect(f.MascotRect, r), MakeSizedRect(f.MascotRect.Left, f.MascotRect.Top,
                                                                                f.Mascot->Width(), f.Mascot->Height()))
                       : TRect{};
  // Source-over of the bare tint on an opaque pixel d gives, per colour channel,
  // tint + ((d + 1) * (255 - A)) >> 8 and alpha 255: one weighting pass
  // ((d * w + o) >> 8 with w = 255 - A, o = tint * 256 + 255 - A).
  const uint32_t a = f.Tint >> 24;
  uint16_t w[4], o[4];
  for (int c = 0; c < 3; ++c) {
    w[c] = static_cast<uint16_t>(255 - a);
    o[c] = static_cast<uint16_t>(((f.Tint >> (8 * c)) & 0xFF) * 256 + (255 - a));
  }
  w[3] = 0;
  o[3] = 255 * 256;
  for (int32_t y = top; y < bottom; ++y) {
    if (!mascot || y < m.Top || y >= m.Bottom || m.IsEmpty()) {
      k.Weight32(Row32(*f.Screen, r.Left, y), Row32(dest, r.Left, y), n, w, o);
      continue;
    }
    if (!layerTinted) k.Fill32(Row32(layer, r.Left, y), n, f.Tint);
    k.BlendOver32(Row32(*f.Mascot, m.Left - f.MascotRect.Left, y - f.MascotRect.Top), Row32(layer, m.Left, y),
                  m.Width(), f.MascotAlpha);
    ComposeRow(k, layer, *f.Screen, dest, r.Left, y, n);
  }
}

void ComposeFirstFrame(const TFirstFrame& f, TDIB& layer, bool layerTinted, TDIB& dest, TRect r) {
  ForRowBands(r.Height(), int64_t{r.Height()} * r.Width(), [&](int32_t first, int32_t last) {
    ComposeFirstFrameRows(f, layer, layerTinted, dest, r, first, last);
  });
}

}  // namespace capyra
