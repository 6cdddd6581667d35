#include "gfx/ops/Warp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/PixelClip.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/kernels/WarpKernels.h"
#include "gfx/kernels/WarpTwoPassKernels.h"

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

bool WarpNearOneToOne(const double h[8], const TPointF dstQuad[4]) {
  double minX = dstQuad[0].X, maxX = minX, minY = dstQuad[0].Y, maxY = minY;
  for (int k = 0; k < 4; ++k) {
    const double x = dstQuad[k].X, y = dstQuad[k].Y;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    const double w = (h[6] * x) + (h[7] * y) + 1;
    if (!(w > 0.5)) return false;
    const double u = ((h[0] * x) + (h[1] * y) + h[2]) / w, v = ((h[3] * x) + (h[4] * y) + h[5]) / w;
    // The derivatives of the source point at the corner: near a scaled turn by a small angle.
    const double dux = (h[0] - u * h[6]) / w, duy = (h[1] - u * h[7]) / w;
    const double dvx = (h[3] - v * h[6]) / w, dvy = (h[4] - v * h[7]) / w;
    if (!(dux >= 0.8 && dux <= 1.25 && dvy >= 0.8 && dvy <= 1.25)) return false;
    if (!(std::fabs(duy) <= 0.2 && std::fabs(dvx) <= 0.2)) return false;
  }
  return std::fabs(h[6]) * (maxX - minX) + std::fabs(h[7]) * (maxY - minY) <= 0.2;
}

namespace {

// A tile's ring of row-pass rows (128 KB) stays in the second-level cache; 64 rows are
// more than a tile's destination row reaches across at 11 degrees (54 with the taps).
constexpr int32_t kTileColumns = 256;
constexpr int32_t kRingRows = 64;

// Writes zero bytes (transparent black) over pixels [a, b) of a row.
void ClearPixels(uint8_t* row, int32_t a, int32_t b, int32_t ch) {
  if (b > a) std::memset(row + static_cast<intptr_t>(a) * ch, 0, static_cast<size_t>(b - a) * static_cast<size_t>(ch));
}

// The transform restricted to source row r (centre r + 0.5): the destination points whose
// source v is the row's centre lie on a straight line, so the source u along it, by
// destination column, is again of the form u = (h0 x + h2) / (h6 x + 1).
bool RowTransform(const double h[8], int32_t r, double out[8]) {
  const double v = r + 0.5;
  const double den = h[4] - (v * h[7]);
  if (!(std::fabs(den) > 0.25)) return false;
  const double b = ((v * h[6]) - h[3]) / den, a = (v - h[5]) / den;
  const double w = (h[7] * a) + 1;
  if (!(w > 0.25)) return false;
  const double r8[8] = {(h[0] + (h[1] * b)) / w, 0, ((h[1] * a) + h[2]) / w, 0, 0, 0, (h[6] + (h[7] * b)) / w, 0};
  std::copy(r8, r8 + 8, out);
  return std::all_of(out, out + 8, [](double x) { return std::isfinite(x); });
}

constexpr int32_t kKnotPixels = kWarpLinePixels;

// One coordinate of the positions the positions kernel gives (h0, h1, h2 for u; h3, h4, h5
// for v), from exact points every kKnotPixels pixels joined by straight lines in fixed
// point (a 256th of a position): close to 1:1 a line strays from the projective curve by
// far less than a 256th of a pixel over that distance, and a division per pixel was most
// of the two-pass route's time. Positions are limited to +-2^22 (far outside any bitmap).
// `lines` is scratch for the lines' starts and steps.
void KnotPositions(const double h[8], int32_t y, int32_t x0, int32_t n, bool vertical, TWarpLineFn line,
                   std::vector<int32_t>& lines, int32_t* out) {
  const double yc = y + 0.5;
  const double a = vertical ? h[3] : h[0], b = ((vertical ? h[4] : h[1]) * yc) + (vertical ? h[5] : h[2]);
  const double bw = (h[7] * yc) + 1;
  constexpr double kLimit = 4194304.0 * 256;  // 2^22 positions, in a 256th
  const auto exact = [&](int32_t x) {
    const double xc = static_cast<double>(x) + 0.5;
    double p = ((((a * xc) + b) / ((h[6] * xc) + bw)) - 0.5) * 65536;
    p = p < kLimit ? p : kLimit;  // a NaN becomes the limit
    p = p > -kLimit ? p : -kLimit;
    // Floored by truncating a positive number.
    return static_cast<int32_t>(static_cast<int64_t>(p + 2 * kLimit) - static_cast<int64_t>(2 * kLimit));
  };
  const int32_t count = (n + kKnotPixels - 1) / kKnotPixels;
  lines.resize(2 * static_cast<size_t>(count));
  int32_t* at = lines.data();
  int32_t* step = at + count;
  int32_t from = exact(x0);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t to = exact(x0 + (k + 1) * kKnotPixels);
    at[k] = from;
    // The step rounded to nearest, an arithmetic shift being a floor.
    step[k] = static_cast<int32_t>((int64_t{to} - from + kKnotPixels / 2) >> 4);
    from = to;
  }
  line(at, step, n, out);
}
static_assert(kKnotPixels == 16, "the step's shift divides by kKnotPixels");

}  // namespace

void WarpQuad(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, const TPointF dstQuad[4],
              const TPointF srcQuad[4], TRect destRect, const TWarpOptions& options) {
  if (dest.Empty()) return;
  const TRect writable = Intersect(destRect, PixelBounds(dest));
  if (writable.IsEmpty()) return;
  uint8_t* dbits = dest.Bits();
  const intptr_t dstride = dest.WidthBytes();
  const int32_t dch = dest.PixelSize();
  // Nothing drawn: with ClearOutside the whole rectangle is outside.
  const auto drawNothing = [&] {
    if (!options.ClearOutside) return;
    for (int32_t y = writable.Top; y < writable.Bottom; ++y) ClearPixels(dbits + y * dstride, writable.Left, writable.Right, dch);
  };
  if (src.Empty() || src.BitCount() != dest.BitCount()) return drawNothing();
  if (src.BitCount() != 24 && src.BitCount() != 32) return drawNothing();
  const TRect readable = Intersect(srcRect, PixelBounds(src));
  if (readable.IsEmpty()) return drawNothing();
  for (int k = 0; k < 4; ++k) {
    if (!std::isfinite(dstQuad[k].X) || !std::isfinite(dstQuad[k].Y) || !std::isfinite(srcQuad[k].X) ||
        !std::isfinite(srcQuad[k].Y)) {
      return drawNothing();
    }
  }
  double h[8];
  if (!QuadTransform(dstQuad, srcQuad, h)) return drawNothing();
  if (src.Image() == dest.Image()) {
    TDIB copy;
    CopyDetached(src, copy);
    return WarpQuad(copy, dest, srcRect, interp, dstQuad, srcQuad, destRect, options);
  }

  TWarpSource s;
  s.Data = src.Bits();
  s.Stride = src.WidthBytes();
  s.Channels = src.PixelSize();
  s.Left = readable.Left;
  s.Top = readable.Top;
  s.Right = readable.Right;
  s.Bottom = readable.Bottom;
  const TSimdPath path = ActiveSimdPath();
  const TWarpKernels& kernels = WarpKernelsFor(path);
  const TWarpTwoPassKernels& passes = WarpTwoPassKernelsFor(path);
  const uint32_t kernel = InterpKernel(interp);
  const TWarpSampleFn sample = kernel == kInterpNearest ? kernels.Nearest
                               : kernel == kInterpLinear ? kernels.Linear
                                                         : kernels.Cubic;
  // A source point counts as inside when it lies in a pixel square of srcRect.
  const int32_t uLo = readable.Left * 256 - 128, uHi = readable.Right * 256 - 128;
  const int32_t vLo = readable.Top * 256 - 128, vHi = readable.Bottom * 256 - 128;
  const auto inside = [&](int32_t u, int32_t v) { return u > uLo && u < uHi - 1 && v > vLo && v < vHi - 1; };
  const int32_t ch = s.Channels;

  // Draws row y between columns left and right: draw(pu, pv, x, n, out) samples each run of
  // pixels inside the quadrilateral whose source points lie inside srcRect; with
  // ClearOutside the rest of the segment is cleared as the sweep passes it. With
  // `onlyRows`, a span that lies inside srcRect all along gets its vertical positions
  // from KnotPositions and no horizontal ones (pu null).
  struct TRowScratch {
    std::vector<std::pair<int32_t, int32_t>> spans;
    std::vector<int32_t> pu, pv, lines;
  };
  const auto drawSegment = [&](TRowScratch& t, const std::pair<int32_t, int32_t>* spans, size_t spanCount, int32_t y,
                               int32_t left, int32_t right, bool onlyRows, const auto& draw) {
    uint8_t* row = dbits + y * dstride;
    int32_t cleared = left;
    const auto drawRun = [&](const int32_t* pu, const int32_t* pv, int32_t x, int32_t n) {
      if (options.ClearOutside) ClearPixels(row, cleared, x, ch);
      cleared = x + n;
      draw(pu, pv, x, n, row + static_cast<intptr_t>(x) * ch);
    };
    for (size_t k = 0; k < spanCount; ++k) {
      const int32_t a = std::max(spans[k].first, left);
      const int32_t b = std::min(spans[k].second, right);
      if (b <= a) continue;
      const int32_t n = b - a;
      t.pu.resize(static_cast<size_t>(n));
      t.pv.resize(static_cast<size_t>(n));
      int32_t* pu = t.pu.data();
      int32_t* pv = t.pv.data();
      // A straight span on which the projective divisor keeps its sign maps onto a
      // straight segment of the source, so with both ends inside the rectangle (by more
      // than the rounding could move a point) all of it is.
      const double wa = (h[6] * (a + 0.5)) + (h[7] * (y + 0.5)) + 1, wb = (h[6] * (b - 0.5)) + (h[7] * (y + 0.5)) + 1;
      if (onlyRows) {
        int32_t ends[4];
        kernels.Positions(h, y, a, 1, &ends[0], &ends[1]);
        kernels.Positions(h, y, b - 1, 1, &ends[2], &ends[3]);
        if (wa * wb > 0 && inside(ends[0], ends[1]) && inside(ends[2], ends[3])) {
          KnotPositions(h, y, a, n, true, passes.Line, t.lines, pv);
          drawRun(nullptr, pv, a, n);
          continue;
        }
      }
      kernels.Positions(h, y, a, n, pu, pv);
      if (!onlyRows && wa * wb > 0 && inside(pu[0], pv[0]) && inside(pu[n - 1], pv[n - 1])) {
        drawRun(pu, pv, a, n);
        continue;
      }
      // Write each run of pixels whose source points lie inside srcRect.
      int32_t i = 0;
      while (i < n) {
        while (i < n && (pu[i] < uLo || pu[i] >= uHi || pv[i] < vLo || pv[i] >= vHi)) ++i;
        int32_t j = i;
        while (j < n && pu[j] >= uLo && pu[j] < uHi && pv[j] >= vLo && pv[j] < vHi) ++j;
        if (j > i) drawRun(pu + i, pv + i, a + i, j - i);
        i = j;
      }
    }
    if (options.ClearOutside) ClearPixels(row, cleared, right, ch);
  };
  const auto sampleRun = [&](const int32_t* pu, const int32_t* pv, int32_t, int32_t n, uint8_t* out) {
    sample(s, pu, pv, n, out);
  };

  // Rows of the two-pass route: the source rows the quadrilateral reaches, with the taps'
  // margin, each of which must have its restricted transform.
  const bool cubic = kernel != kInterpNearest && kernel != kInterpLinear;
  int32_t rowLo = 0, rowHi = 0;
  std::vector<double> rowTransforms;
  bool twoPass = cubic && options.TwoPassNearOneToOne && WarpNearOneToOne(h, dstQuad);
  if (twoPass) {
    double minV = srcQuad[0].Y, maxV = minV;
    for (int k = 1; k < 4; ++k) minV = std::min(minV, srcQuad[k].Y), maxV = std::max(maxV, srcQuad[k].Y);
    rowLo = std::max(readable.Top - 2, static_cast<int32_t>(std::max(std::floor(minV), -1e9)) - 4);
    rowHi = std::min(readable.Bottom + 3, static_cast<int32_t>(std::min(std::ceil(maxV), 1e9)) + 5);
    rowTransforms.resize(static_cast<size_t>(std::max(rowHi - rowLo, 0)) * 8);
    for (int32_t r = rowLo; r < rowHi && twoPass; ++r) twoPass = RowTransform(h, r, &rowTransforms[static_cast<size_t>(r - rowLo) * 8]);
    twoPass = twoPass && rowHi - rowLo >= 5;
  }

  if (!twoPass) {
    // Sampled pixels cost a few plain pixel operations each.
    const int64_t rowWork = static_cast<int64_t>(writable.Width()) * (kernel == kInterpNearest ? 1 : kernel == kInterpLinear ? 2 : 6);
    ForRowBands(writable.Height(), rowWork * writable.Height(), [&](int32_t first, int32_t last) {
      TRowScratch t;
      for (int32_t y = writable.Top + first; y < writable.Top + last; ++y) {
        QuadSpans(dstQuad, y, t.spans);
        drawSegment(t, t.spans.data(), t.spans.size(), y, writable.Left, writable.Right, false, sampleRun);
      }
    });
    return;
  }

  // Two passes per tile of columns, top to bottom: the rows of the horizontal pass are made
  // as the destination rows first need them, into a ring that keeps the last kRingRows.
  const int32_t tiles = (writable.Width() + kTileColumns - 1) / kTileColumns;
  const int64_t work = static_cast<int64_t>(writable.Width()) * writable.Height() * 3;
  // Each row's spans, found once for all tiles: rowSpans[spanStart[y - top] ..].
  std::vector<std::pair<int32_t, int32_t>> rowSpans;
  std::vector<size_t> spanStart(static_cast<size_t>(writable.Height()) + 1, 0);
  {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t y = writable.Top; y < writable.Bottom; ++y) {
      QuadSpans(dstQuad, y, spans);
      rowSpans.insert(rowSpans.end(), spans.begin(), spans.end());
      spanStart[static_cast<size_t>(y - writable.Top) + 1] = rowSpans.size();
    }
  }
  // A drawn pixel's point lies inside srcRect, and the points of its column on the rows of
  // its taps lie within half a pixel of it across (at most 0.2 of a pixel per row).
  const int32_t tapsLo = uLo - 2 * 256, tapsHi = uHi + 2 * 256;
  ForRowBands(tiles, work, [&](int32_t firstTile, int32_t lastTile) {
    TRowScratch t;
    std::vector<int16_t> ring(static_cast<size_t>(kRingRows) * kTileColumns * 4, 0);
    std::vector<const int16_t*> rows(static_cast<size_t>(rowHi - rowLo));
    for (int32_t r = rowLo; r < rowHi; ++r)
      rows[static_cast<size_t>(r - rowLo)] = ring.data() + static_cast<size_t>((r - rowLo) % kRingRows) * kTileColumns * 4;
    std::vector<int32_t> ru(kTileColumns), pu;
    for (int32_t tile = firstTile; tile < lastTile; ++tile) {
      const int32_t left = writable.Left + tile * kTileColumns;
      const int32_t right = std::min(left + kTileColumns, writable.Right);
      int32_t made = rowLo, madeFrom = rowHi;  // rows [madeFrom, made) were made for this tile
      const auto makeRow = [&](int32_t r) {
        const double* hr = &rowTransforms[static_cast<size_t>(r - rowLo) * 8];
        KnotPositions(hr, 0, left, right - left, false, passes.Line, t.lines, ru.data());
        // Columns whose point on this row lies more than the taps' reach outside the source
        // are never read with a weight: they are left as they are.
        int32_t first = 0, last = right - left;
        while (first < last && ru[first] < tapsLo) ++first;
        while (last > first && ru[last - 1] > tapsHi) --last;
        int16_t* out = ring.data() + static_cast<size_t>((r - rowLo) % kRingRows) * kTileColumns * 4;
        passes.RowPass(s, r, ru.data() + first, last - first, out + static_cast<size_t>(first) * 4);
        // A tile reads a short piece of each source row, a page or more apart, which the
        // processor does not fetch ahead by itself: ask for the piece a few rows down.
        if (last > first) {
          const int32_t ahead = std::clamp(r + 4, s.Top, s.Bottom - 1);
          const int32_t from = std::clamp((ru[first] >> 8) - 1, s.Left, s.Right - 1);
          const int32_t to = std::clamp((ru[last - 1] >> 8) + 3, s.Left, s.Right - 1);
          const uint8_t* line = s.Data + ahead * s.Stride;
          for (intptr_t b = static_cast<intptr_t>(from) * ch; b <= static_cast<intptr_t>(to) * ch; b += 64) __builtin_prefetch(line + b);
        }
      };
      int32_t y = 0;
      const auto drawTwoPass = [&](const int32_t* knownPu, const int32_t* pv, int32_t x, int32_t n, uint8_t* out) {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        const auto take = [&](int32_t v) { lo = std::min(lo, v >> 8), hi = std::max(hi, v >> 8); };
        if (knownPu) {
          for (int32_t i = 0; i < n; ++i) take(pv[i]);
        } else {
          // Positions along the lines KnotPositions left in t.lines: each line's ends are its
          // extremes. Read from the lines: pv was just written by wide stores, and a load
          // across two of them waits for both.
          const int32_t lines = (n + kKnotPixels - 1) / kKnotPixels;
          const int32_t* at = t.lines.data();
          const int32_t* step = at + lines;
          for (int32_t k = 0; k < lines; ++k) {
            take(at[k] >> 8);
            take((at[k] + (step[k] * (std::min(kKnotPixels, n - k * kKnotPixels) - 1))) >> 8);
          }
        }
        // Tap rows lo - 1 .. hi + 2, and one more that the vector kernels read at zero weight.
        const int32_t need = lo - 1, needEnd = hi + 4;
        if (madeFrom == rowHi && need >= rowLo) made = madeFrom = need;
        if (need < std::max(madeFrom, made - kRingRows) || needEnd > rowHi || needEnd - need > kRingRows) {
          // Outside what the ring can hold: the 2-D kernel, at its own positions.
          if (knownPu) return sample(s, knownPu, pv, n, out);
          std::vector<int32_t> ev(static_cast<size_t>(n));
          pu.resize(static_cast<size_t>(n));
          kernels.Positions(h, y, x, n, pu.data(), ev.data());
          return sample(s, pu.data(), ev.data(), n, out);
        }
        while (made < needEnd) makeRow(made++);
        const TWarpPassRows passRows{.Rows = rows.data(), .RowLo = rowLo, .RowHi = rowHi, .Column = x - left};
        passes.ColumnPass(passRows, pv, n, ch, out);
      };
      for (y = writable.Top; y < writable.Bottom; ++y) {
        // The destination too is written a short piece per row: fetch the piece ahead.
        if (y + 4 < writable.Bottom) {
          uint8_t* ahead = dbits + (y + 4) * dstride;
          for (intptr_t b = static_cast<intptr_t>(left) * ch; b < static_cast<intptr_t>(right) * ch; b += 64) __builtin_prefetch(ahead + b, 1);
        }
        const size_t first = spanStart[static_cast<size_t>(y - writable.Top)];
        const size_t count = spanStart[static_cast<size_t>(y - writable.Top) + 1] - first;
        drawSegment(t, rowSpans.data() + first, count, y, left, right, true, drawTwoPass);
      }
    }
  });
}

}  // namespace capyra
