// Fills and colour changes of a bitmap in place: FillRect, FillOutside, SetOpaque,
// Premultiply, Unpremultiply, MultiplyRect, OffsetColors.
#include <algorithm>
#include <cmath>

#include "gfx/PixelClip.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/kernels/Prims.h"
#include "gfx/kernels/PrimsImage.h"
#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {

inline uint32_t* Row32(uint8_t* bits, const TDIB& b, int32_t x, int32_t y) {
  return reinterpret_cast<uint32_t*>(PixelAddress(bits, b, x, y));
}

// span(first pixel, count) over the 32-bit pixels of R: rows that follow each other
// without padding (R as wide as the bitmap) are handed over as one long span per band.
template <typename SpanFn>
void ForEachSpan32(uint8_t* bits, const TDIB& b, const TRect& r, const SpanFn& span) {
  const int32_t w = r.Width();
  if (int64_t{w} * 4 == b.WidthBytes()) {
    ForRowBands(r.Height(), int64_t{r.Height()} * w,
                [&](int32_t first, int32_t last) { span(Row32(bits, b, r.Left, r.Top + first), (last - first) * w); });
    return;
  }
  ForEachRow(r.Top, r.Bottom, w, true, [&](int32_t y) { span(Row32(bits, b, r.Left, y), w); });
}

}  // namespace

void FillRect(TDIB& b, TRect r, uint32_t color, int32_t alpha) {
  if (alpha <= 0 || b.Empty() || !ClipDest(b, r)) return;
  const TPrimsKernels& k = Prims();
  uint8_t* bits = b.Bits();
  const int32_t w = r.Width();
  if (b.BitCount() == 32) {
    if (alpha >= 256) {
      if (w == 1) return FillColumn(Row32(bits, b, r.Left, r.Top), r.Height(), color, b.WidthBytes());
      ForEachSpan32(bits, b, r, [&](uint32_t* p, int32_t n) { k.Fill32(p, n, color); });
      return;
    }
    const uint16_t inv = static_cast<uint16_t>(256 - alpha);
    const uint16_t wt[4] = {inv, inv, inv, inv};
    uint16_t o[4];
    for (int j = 0; j < 4; ++j) o[j] = static_cast<uint16_t>(((color >> (8 * j)) & 0xFF) * alpha);
    ForEachSpan32(bits, b, r, [&](uint32_t* p, int32_t n) { k.Weight32(p, p, n, wt, o); });
  } else if (b.BitCount() == 24) {
    uint8_t* first = PixelAddress(bits, b, r.Left, r.Top);
    if (alpha >= 256) {
      const uint8_t bgr[3] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                              static_cast<uint8_t>(color >> 16)};
      prims::SetC3(bgr, first, b.WidthBytes(), prims::TSize{w, r.Height()});
      return;
    }
    ForEachRow(r.Top, r.Bottom, w, true,
               [&](int32_t y) { k.Blend24(PixelAddress(bits, b, r.Left, y), w, color, alpha); });
  }
}

void FillOutside(TDIB& b, TRect r, uint32_t color, int32_t alpha) {
  const TRect c = b.ClipRect();
  FillRect(b, TRect{c.Left, c.Top, c.Right, r.Top}, color, alpha);
  FillRect(b, TRect{c.Left, r.Bottom, c.Right, c.Bottom}, color, alpha);
  FillRect(b, TRect{c.Left, r.Top, r.Left, r.Bottom}, color, alpha);
  FillRect(b, TRect{r.Right, r.Top, c.Right, r.Bottom}, color, alpha);
}

void SetOpaque(TDIB& b, TRect r) {
  if (b.BitCount() != 32 || b.Empty() || !ClipDest(b, r)) return;
  uint8_t* bits = b.Bits();
  ForEachSpan32(bits, b, r, [&](uint32_t* p, int32_t n) { prims::OrC32I(0xFF000000u, p, n); });
}

void Premultiply(TDIB& b, TRect r) {
  // Not limited to the clip rectangle, but never beyond the pixels themselves.
  r = Intersect(r, PixelBounds(b));
  if (b.BitCount() != 32 || b.Empty() || r.IsEmpty()) return;
  uint8_t* bits = b.Bits();
  prims::AlphaPremulAC4I(PixelAddress(bits, b, r.Left, r.Top), b.WidthBytes(), prims::TSize{r.Width(), r.Height()});
}

void Unpremultiply(TDIB& b, TRect r) {
  r = Intersect(r, PixelBounds(b));
  // A 24-bit pixel reads with alpha 0 and so stays as it is.
  if (b.BitCount() != 32 || b.Empty() || r.IsEmpty()) return;
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    for (int32_t x = r.Left; x < r.Right; ++x) {
      const uint32_t p = b.GetPixel(x, y);
      const uint32_t a = p >> 24;
      if (a == 0 || a == 255) continue;
      uint32_t q = p & 0xFF000000u;
      for (int j = 0; j < 3; ++j) q |= std::min(255u, ((p >> (8 * j)) & 0xFF) * 255 / a) << (8 * j);
      b.SetPixel(x, y, q);
    }
  }
}

void MultiplyRect(TDIB& b, TRect r, double factor) {
  if (std::isnan(factor) || b.Empty() || !ClipDest(b, r)) return;
  // A negative factor darkens to black; from 65535/256 up every non-zero channel is
  // already 255, so clamping changes no result but keeps the arithmetic in 16 bits.
  int64_t kk = static_cast<int64_t>(std::nearbyint(std::clamp(factor, 0.0, 256.0) * 256.0));
  uint32_t k = static_cast<uint32_t>(std::min<int64_t>(kk, 65535));
  uint8_t* bits = b.Bits();
  if (b.BitCount() == 32) {
    const uint16_t f[4] = {static_cast<uint16_t>(k), static_cast<uint16_t>(k), static_cast<uint16_t>(k),
                           static_cast<uint16_t>(k)};
    const TPrimsKernels& kn = Prims();
    ForEachSpan32(bits, b, r, [&](uint32_t* p, int32_t n) { kn.Scale32(p, p, n, f); });
  } else if (b.BitCount() == 24) {
    // Brings K into one byte, giving up its low bits, and lowers the shift to match.
    int32_t shift = 8;
    if (k >= 256) {
      uint32_t halved;
      do {
        halved = k;
        k /= 2;
        --shift;
      } while (halved > 511);
    }
    const uint8_t kk[3] = {static_cast<uint8_t>(k), static_cast<uint8_t>(k), static_cast<uint8_t>(k)};
    prims::MulConstC3ISfs(kk, PixelAddress(bits, b, r.Left, r.Top), b.WidthBytes(), prims::TSize{r.Width(), r.Height()},
                          shift);
  }
}

void OffsetColors(TDIB& b, TRect r, uint32_t color, uint32_t base) {
  const int32_t channels = b.PixelSize();
  if ((channels != 3 && channels != 4) || b.Empty() || !ClipDest(b, r)) return;
  uint8_t add[4] = {}, sub[4] = {};
  bool any = false;  // any channel to change at all
  for (int j = 0; j < channels; ++j) {
    const int d = static_cast<int>((color >> (8 * j)) & 0xFF) - static_cast<int>((base >> (8 * j)) & 0xFF);
    add[j] = static_cast<uint8_t>(std::max(d, 0));
    sub[j] = static_cast<uint8_t>(std::max(-d, 0));
    any = any || d != 0;
  }
  if (!any) return;
  uint8_t* first = PixelAddress(b.Bits(), b, r.Left, r.Top);
  const prims::TSize roi{r.Width(), r.Height()};
  const bool anyAdd = std::any_of(add, add + channels, [](uint8_t v) { return v != 0; });
  const bool anySub = std::any_of(sub, sub + channels, [](uint8_t v) { return v != 0; });
  if (anyAdd) (channels == 3 ? prims::AddConstC3ISfs : prims::AddConstC4ISfs)(add, first, b.WidthBytes(), roi, 0);
  if (anySub) (channels == 3 ? prims::SubConstC3ISfs : prims::SubConstC4ISfs)(sub, first, b.WidthBytes(), roi, 0);
}

}  // namespace capyra
