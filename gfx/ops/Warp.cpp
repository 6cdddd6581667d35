#include "gfx/ops/Warp.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/PixelClip.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/kernels/WarpKernels.h"

namespace capyra {

bool QuadTransform(const TPointF dst[4], const TPointF src[4], double h[8]) {
  double a[8][9];
  for (int i = 0; i < 4; ++i) {
    const double x = dst[i].X, y = dst[i].Y, u = src[i].X, v = src[i].Y;
    const double r0[9] = {x, y, 1, 0, 0, 0, -x * u, -y * u, u};
    const double r1[9] = {0, 0, 0, x, y, 1, -x * v, -y * v, v};
    std::copy(r0, r0 + 9, a[2 * i]);
    std::copy(r1, r1 + 9, a[2 * i + 1]);
  }
  double scale = 0;
  for (auto& row : a)
    for (double v : row) scale = std::max(scale, std::fabs(v));
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  for (int c = 0; c < 8; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 8; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-12 * scale) return false;
    std::swap(a[c], a[pivot]);
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int c = 0; c < 8; ++c) {
    h[c] = a[c][8] / a[c][c];
    if (!std::isfinite(h[c])) return false;
  }
  return true;
}

namespace {

// Destination columns of row y whose centres lie inside the quadrilateral (even-odd).
void QuadSpans(const TPointF q[4], int32_t y, std::vector<std::pair<int32_t, int32_t>>& spans) {
  spans.clear();
  const double yc = y + 0.5;
  double xs[4];
  int n = 0;
  for (int k = 0; k < 4; ++k) {
    const TPointF& a = q[k];
    const TPointF& b = q[(k + 1) % 4];
    if ((a.Y <= yc) != (b.Y <= yc)) xs[n++] = a.X + (yc - a.Y) * (b.X - a.X) / (b.Y - a.Y);
  }
  for (int i = 1; i < n; ++i)
    for (int k = i; k > 0 && xs[k - 1] > xs[k]; --k) std::swap(xs[k - 1], xs[k]);
  for (int k = 0; k + 1 < n; k += 2) {
    const double lo = std::ceil(xs[k] - 0.5), hi = std::ceil(xs[k + 1] - 0.5);
    if (hi > lo && std::isfinite(lo) && std::isfinite(hi)) {
      spans.emplace_back(static_cast<int32_t>(std::max(lo, -1e9)), static_cast<int32_t>(std::min(hi, 1e9)));
    }
  }
}

}  // namespace

void WarpQuad(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, const TPointF dstQuad[4],
              const TPointF srcQuad[4], TRect destRect) {
  if (src.Empty() || dest.Empty() || src.BitCount() != dest.BitCount()) return;
  if (src.BitCount() != 24 && src.BitCount() != 32) return;
  const TRect readable = Intersect(srcRect, PixelBounds(src));
  const TRect writable = Intersect(destRect, PixelBounds(dest));
  if (readable.IsEmpty() || writable.IsEmpty()) return;
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(dstQuad[k].X) || !std::isfinite(dstQuad[k].Y) || !std::isfinite(srcQuad[k].X) ||
        !std::isfinite(srcQuad[k].Y)) {
      return;
    }
  }
  double h[8];
  if (!QuadTransform(dstQuad, srcQuad, h)) return;
  if (src.Image() == dest.Image()) {
    TDIB copy;
    CopyDetached(src, copy);
    return WarpQuad(copy, dest, srcRect, interp, dstQuad, srcQuad, destRect);
  }

  TWarpSource s;
  s.Data = src.Bits();
  s.Stride = src.WidthBytes();
  s.Channels = src.PixelSize();
  s.Left = readable.Left;
  s.Top = readable.Top;
  s.Right = readable.Right;
  s.Bottom = readable.Bottom;
  const TWarpKernels& kernels = WarpKernelsFor(ActiveSimdPath());
  const uint32_t kernel = InterpKernel(interp);
  const TWarpSampleFn sample = kernel == kInterpNearest ? kernels.Nearest
                               : kernel == kInterpLinear ? kernels.Linear
                                                         : kernels.Cubic;
  // A source point counts as inside when it lies in a pixel square of srcRect.
  const int32_t uLo = readable.Left * 256 - 128, uHi = readable.Right * 256 - 128;
  const int32_t vLo = readable.Top * 256 - 128, vHi = readable.Bottom * 256 - 128;
  const auto inside = [&](int32_t u, int32_t v) { return u > uLo && u < uHi - 1 && v > vLo && v < vHi - 1; };
  uint8_t* dbits = dest.Bits();
  const intptr_t dstride = dest.WidthBytes();
  const int32_t ch = s.Channels;

  // Sampled pixels cost a few plain pixel operations each.
  const int64_t rowWork = static_cast<int64_t>(writable.Width()) * (kernel == kInterpNearest ? 1 : kernel == kInterpLinear ? 2 : 6);
  ForRowBands(writable.Height(), rowWork * writable.Height(), [&](int32_t first, int32_t last) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    std::vector<int32_t> pu, pv;
    for (int32_t y = writable.Top + first; y < writable.Top + last; ++y) {
      QuadSpans(dstQuad, y, spans);
      for (auto [a, b] : spans) {
        a = std::max(a, writable.Left);
        b = std::min(b, writable.Right);
        if (b <= a) continue;
        const int32_t n = b - a;
        pu.resize(static_cast<size_t>(n));
        pv.resize(static_cast<size_t>(n));
        kernels.Positions(h, y, a, n, pu.data(), pv.data());
        uint8_t* row = dbits + y * dstride;
        // A straight span on which the projective divisor keeps its sign maps onto a
        // straight segment of the source, so with both ends inside the rectangle (by more
        // than the rounding could move a point) all of it is.
        const double wa = (h[6] * (a + 0.5)) + (h[7] * (y + 0.5)) + 1, wb = (h[6] * (b - 0.5)) + (h[7] * (y + 0.5)) + 1;
        if (wa * wb > 0 && inside(pu[0], pv[0]) && inside(pu[n - 1], pv[n - 1])) {
          sample(s, pu.data(), pv.data(), n, row + static_cast<intptr_t>(a) * ch);
          continue;
        }
        // Write each run of pixels whose source points lie inside srcRect.
        int32_t i = 0;
        while (i < n) {
          while (i < n && (pu[i] < uLo || pu[i] >= uHi || pv[i] < vLo || pv[i] >= vHi)) ++i;
          int32_t j = i;
          while (j < n && pu[j] >= uLo && pu[j] < uHi && pv[j] >= vLo && pv[j] < vHi) ++j;
          if (j > i) sample(s, &pu[i], &pv[i], j - i, row + static_cast<intptr_t>(a + i) * ch);
          i = j;
        }
      }
    }
  });
}

}  // namespace capyra
