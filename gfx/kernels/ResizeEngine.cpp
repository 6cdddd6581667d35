/*
 * Resizes an image separably with a chosen interpolation kernel. BuildAxisTaps turns each axis
 * mapping into a table with one entry per written destination column or row: the first source
 * index, weights that sum to 16384, and the covered fraction. ResizeImage builds both tables,
 * copies rows directly for whole-pixel shifts, and otherwise splits the destination rows into
 * bands, each handled by NearestRows or FilteredRows. FilteredRows keeps a ring of horizontally
 * filtered rows, so that neighbouring destination rows reuse a source row's horizontal pass.
 * Pixels with partial cover are computed into a scratch line and blended into the destination by
 * StoreRow.
 */
#include "gfx/kernels/ResizeEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/kernels/InterpolationCodes.h"
#include "gfx/kernels/RowBands.h"

namespace capyra {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two-parameter cubic family (Mitchell and Netravali).
double CubicBC(double x, double b, double c) {
  x = std::fabs(x);
  // The support is |x| < 2. With Catmull-Rom (b = 0, c = 0.5) the weight is 1 at 0 and 0 at 1, so
  // samples are reproduced. The B-spline gives 2/3 at 0 and b = 0.5, c = 0.3 gives 5/6, which is
  // why those two are excluded from IdentityAtUnitScale.
  if (x < 1) return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2) return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
  return 0;
}

// sinc(x) * sinc(x / 3) on |x| < 3, with the 0/0 at the origin returned as 1.
double Lanczos3(double x) {
  x = std::fabs(x);
  if (x < 1e-12) return 1;
  if (x >= 3) return 0;
  const double px = kPi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// BuildAxisTaps refuses any kernel code outside this list.
bool KnownKernel(uint32_t k) {
  switch (k) {
    case kInterpNearest: case kInterpLinear: case kInterpCubic: case kInterpCubicBSpline:
    case kInterpCubicCatmullRom: case kInterpCubicB05C03: case kInterpSuper: case kInterpLanczos:
      return true;
    default:
      return false;
  }
}

// Kernels that reproduce the source exactly when the mapping is a whole-pixel shift.
bool IdentityAtUnitScale(uint32_t k) { return k != kInterpCubicBSpline && k != kInterpCubicB05C03; }

// Weights of one destination pixel, before quantisation.
int32_t KernelWeights(uint32_t kernel, const TAxisMapping& m, double pos, double centre, double w[], int32_t maxTaps) {
  // Sample i sits at source coordinate i. The result is the index of the first tap, the weights
  // are not yet normalised, and t lies in [0, 1).
  const double i0 = std::floor(pos);
  const double t = pos - i0;
  switch (kernel) {
    case kInterpNearest:
      // The small bias keeps centres that land exactly on a pixel edge on the right side
      // of it despite rounding in Scale * d + Offset.
      w[0] = 1;
      return static_cast<int32_t>(std::floor(centre + 1e-9));
    case kInterpLinear:
      w[0] = 1 - t;
      w[1] = t;
      return static_cast<int32_t>(i0);
    case kInterpCubic:
      // The cubic through the four nearest samples (Lagrange form).
      w[0] = -t * (t - 1) * (t - 2) / 6;
      w[1] = (t + 1) * (t - 1) * (t - 2) / 2;
      w[2] = -(t + 1) * t * (t - 2) / 2;
      w[3] = (t + 1) * t * (t - 1) / 6;
      return static_cast<int32_t>(i0) - 1;
    case kInterpCubicBSpline:
    case kInterpCubicCatmullRom:
    case kInterpCubicB05C03: {
      const double b = kernel == kInterpCubicBSpline ? 1 : kernel == kInterpCubicCatmullRom ? 0 : 0.5;
      const double c = kernel == kInterpCubicBSpline ? 0 : kernel == kInterpCubicCatmullRom ? 0.5 : 0.3;
      // Tap k lies at i0 - 1 + k, at distance t - (k - 1) from pos.
      for (int k = 0; k < 4; ++k) w[k] = CubicBC(t - (k - 1), b, c);
      return static_cast<int32_t>(i0) - 1;
    }
    case kInterpLanczos:
      // Six taps, from i0 - 2 to i0 + 3.
      for (int k = 0; k < 6; ++k) w[k] = Lanczos3(t - (k - 2));
      return static_cast<int32_t>(i0) - 2;
    case kInterpSuper: {
      // Each destination pixel averages the source area it covers; partly covered
      // source pixels count with the covered fraction.
      const double half = m.Scale / 2;
      // For Scale 2.5 and centre 5.0 the interval is 3.75..6.25, which gives taps 3..6 with
      // weights 0.25, 1, 1, 0.25. That is four taps, matching ceil(2.5) + 1.
      double lo = std::max(centre - half, static_cast<double>(m.ReadLo));
      double hi = std::min(centre + half, static_cast<double>(m.ReadHi));
      // When the interval lies wholly outside the readable range, one tap at the nearest readable
      // pixel is used.
      if (hi <= lo) {
        w[0] = 1;
        return std::clamp(static_cast<int32_t>(std::floor(centre)), m.ReadLo, m.ReadHi - 1);
      }
      const int32_t a = static_cast<int32_t>(std::floor(lo));
      int32_t b = static_cast<int32_t>(std::ceil(hi));
      b = std::min(b, a + maxTaps);
      for (int32_t i = a; i < b; ++i) w[i - a] = std::min<double>(hi, i + 1) - std::max<double>(lo, i);
      for (int32_t i = b - a; i < maxTaps; ++i) w[i] = 0;
      return a;
    }
    default:
      return 0;
  }
}

int32_t KernelTaps(uint32_t kernel, double scale) {
  switch (kernel) {
    case kInterpNearest: return 1;
    case kInterpLinear: return 2;
    case kInterpLanczos: return 6;
    // An interval of width scale that starts partway into a pixel touches at most ceil(scale) + 1
    // pixels.
    case kInterpSuper: return static_cast<int32_t>(std::ceil(scale)) + 1;
    default: return 4;
  }
}

// Weights are scaled to sum to 16384, and the rounding remainder goes to the tap of largest
// magnitude, so the sum is exact. For three weights of 1/3 the rounded values are 5461 each (sum
// 16383), and the first becomes 5462. A total near zero is left unscaled.
void Quantise(const double* w, int32_t taps, int16_t* q) {
  double total = 0;
  for (int32_t k = 0; k < taps; ++k) total += w[k];
  if (std::fabs(total) < 1e-12) total = 1;
  int32_t sum = 0, big = 0;
  for (int32_t k = 0; k < taps; ++k) {
    q[k] = static_cast<int16_t>(std::lround(w[k] / total * 16384));
    sum += q[k];
    if (std::abs(q[k]) > std::abs(q[big])) big = k;
  }
  q[big] = static_cast<int16_t>(q[big] + (16384 - sum));
}

// Covered fraction (0..256) of destination pixel d, or -1 when it is not written.
int32_t CoverOf(const TAxisMapping& m, int32_t d) {
  // 256 means fully written, and values 1..255 are partial cover.
  if (m.WriteAll) return 256;
  const double centre = m.Scale * d + m.Offset + 0.5;
  if (!m.EdgeCover) return centre >= m.RoiLo && centre < m.RoiHi ? 256 : -1;
  const double half = m.Scale / 2;
  // For Scale 2, RoiLo 0 and centre 0.5, the overlap is 1.5 - 0 = 1.5, so frac is 0.75 and the
  // cover is 192.
  const double overlap = std::min<double>(centre + half, m.RoiHi) - std::max<double>(centre - half, m.RoiLo);
  const double frac = overlap / m.Scale;
  if (frac >= 1 - 1e-9) return 256;
  const int32_t cover = static_cast<int32_t>(std::lround(frac * 256));
  // A cover below full is capped at 255, so only a full cover within the tolerance gives 256.
  return cover >= 1 ? std::min(cover, 255) : -1;
}

}  // namespace

bool BuildAxisTaps(const TAxisMapping& m, uint32_t kernel, bool evenTaps, TAxisTaps& t) {
  // The table is reset first, so a failure or an empty result leaves Count 0.
  t = TAxisTaps{};
  if (!KnownKernel(kernel) || !(m.Scale > 0) || !std::isfinite(m.Scale) || !std::isfinite(m.Offset)) return false;
  if (m.ReadHi <= m.ReadLo) return true;
  int32_t first = -1, last = -1;
  // Only the first and last written pixels are recorded. Unwritten pixels between them still get
  // an entry, with Cover 0.
  for (int32_t d = m.DstLo; d < m.DstHi; ++d) {
    if (CoverOf(m, d) < 0) continue;
    if (first < 0) first = d;
    last = d;
  }
  if (first < 0) return true;
  const int32_t rawTaps = KernelTaps(kernel, m.Scale);
  // The horizontal axis rounds an odd tap count up, so the weights pair up for SpreadWeights. The
  // extra tap keeps weight 0 because w is zero-filled.
  const int32_t taps = evenTaps && (rawTaps & 1) ? rawTaps + 1 : rawTaps;
  t.First = first;
  t.Count = last - first + 1;
  t.Taps = taps;
  t.Start.resize(t.Count);
  t.Weights.assign(static_cast<size_t>(t.Count) * taps, 0);
  t.Cover.resize(t.Count);
  std::vector<double> w(static_cast<size_t>(taps) + 1, 0.0), fold(static_cast<size_t>(taps) + 1, 0.0);
  t.MinIndex = INT32_MAX;
  t.MaxIndex = INT32_MIN;
  for (int32_t i = 0; i < t.Count; ++i) {
    const int32_t d = first + i;
    const double pos = m.Scale * d + m.Offset;
    std::fill(w.begin(), w.end(), 0.0);
    int32_t start = KernelWeights(kernel, m, pos, pos + 0.5, w.data(), rawTaps);
    // Nearest only clamps its single tap. The other kernels fold their out-of-range taps below.
    if (kernel == kInterpNearest) {
      start = std::clamp(start, m.ReadLo, m.ReadHi - 1);
    } else if (start < m.ReadLo || start + taps > m.ReadHi) {
      // Taps beyond the readable range repeat the edge pixel: give their weight to it,
      // so that every tap reads inside the range.
      const int32_t span = m.ReadHi - m.ReadLo;
      // The window slides into the range when the range holds at least taps pixels; otherwise it
      // starts at ReadLo. With ReadLo 0, ReadHi 10, 4 taps and start -2, the taps at -2, -1, 0 and
      // 1 land on 0, 0, 0 and 1, so fold[0] = w0 + w1 + w2 and fold[1] = w3.
      const int32_t folded = span >= taps ? std::clamp(start, m.ReadLo, m.ReadHi - taps) : m.ReadLo;
      std::fill(fold.begin(), fold.end(), 0.0);
      for (int32_t k = 0; k < taps; ++k) fold[std::clamp(start + k, m.ReadLo, m.ReadHi - 1) - folded] += w[k];
      std::copy(fold.begin(), fold.end(), w.begin());
      start = folded;
    }
    Quantise(w.data(), taps, &t.Weights[static_cast<size_t>(i) * taps]);
    t.Start[i] = start;
    const int32_t c = CoverOf(m, d);
    t.Cover[i] = static_cast<uint16_t>(c < 0 ? 0 : c);
    // Unwritten pixels (c = -1) also mark the table partial.
    if (c < 256) t.AnyPartial = true;
    t.MinIndex = std::min(t.MinIndex, start);
    // MaxIndex is one past the last source index that any tap reads.
    t.MaxIndex = std::max(t.MaxIndex, start + taps);
  }
  if (taps % 2 == 0) {
    const int32_t pairs = taps / 2;
    // Consecutive weight pairs are copied as one 32-bit value and repeated four times, laid out by
    // pair, then by destination pixel, then by copy.
    t.SpreadWeights.resize(static_cast<size_t>(pairs) * t.Count * 4);
    for (int32_t i = 0; i < t.Count; ++i) {
      for (int32_t k = 0; k < pairs; ++k) {
        int32_t pair;
        std::memcpy(&pair, &t.Weights[static_cast<size_t>(i) * taps + 2 * k], 4);
        for (int32_t j = 0; j < 4; ++j) t.SpreadWeights[(static_cast<size_t>(k) * t.Count + i) * 4 + j] = pair;
      }
    }
  }
  return true;
}

namespace {

struct TResizeJob {
  const TImageView* Src;
  const TImageView* Dst;
  const TAxisMapping* Mx;
  const TAxisMapping* My;
  const TAxisTaps* Tx;
  const TAxisTaps* Ty;
  const TResizeKernels* Kernels;
};

// Writes a computed row into the destination, blending partly covered pixels.
void StoreRow(const uint8_t* row, uint8_t* out, int32_t count, int32_t channels, const uint16_t* coverX,
              int32_t coverY) {
  for (int32_t i = 0; i < count; ++i) {
    // The two axis covers combine as their rounded product in 256ths. For example 192 and 128 give
    // (24576 + 128) >> 8 = 96.
    const int32_t cover = (coverX[i] * coverY + 128) >> 8;
    const uint8_t* s = row + i * channels;
    uint8_t* d = out + i * channels;
    if (cover >= 256) {
      std::memcpy(d, s, static_cast<size_t>(channels));
    } else {
      // The computed byte is weighted by cover / 256 against the byte already there, rounded to
      // nearest.
      for (int32_t c = 0; c < channels; ++c) d[c] = static_cast<uint8_t>((s[c] * cover + d[c] * (256 - cover) + 128) >> 8);
    }
  }
}

void NearestRows(const TResizeJob& job, int32_t r0, int32_t r1) {
  const TImageView& src = *job.Src;
  const TImageView& dst = *job.Dst;
  const TAxisTaps& tx = *job.Tx;
  const TAxisTaps& ty = *job.Ty;
  const int32_t ch = src.Channels;
  const size_t rowBytes = static_cast<size_t>(tx.Count) * ch;
  const bool blend = tx.AnyPartial || ty.AnyPartial;
  std::vector<uint8_t> line(rowBytes + 4);
  const uint8_t* previous = nullptr;
  int32_t previousSy = INT32_MIN;
  for (int32_t r = r0; r < r1; ++r) {
    // Nearest source rows are clamped into the readable rows.
    const int32_t sy = std::clamp(ty.Start[r], job.My->ReadLo, job.My->ReadHi - 1);
    uint8_t* out = dst.Data + static_cast<intptr_t>(ty.First + r) * dst.Stride + static_cast<intptr_t>(tx.First) * ch;
    const bool partialRow = blend && (tx.AnyPartial || ty.Cover[r] < 256);
    // A destination row that maps to the same source row as the fully written row before it is
    // copied from that output row instead of being resampled.
    if (!partialRow && sy == previousSy && previous) {
      std::memcpy(out, previous, rowBytes);
      previous = out;
      continue;
    }
    const uint8_t* s = src.Data + static_cast<intptr_t>(sy) * src.Stride;
    uint8_t* o = partialRow ? line.data() : out;
    // Four-byte reads from the last pixel stay inside the image?
    const bool wide = src.End && s + static_cast<intptr_t>(tx.MaxIndex) * ch + 4 <= src.End;
    job.Kernels->Nearest(s, tx.ByteOffsets.data(), tx.Count, ch, o, wide);
    if (partialRow) {
      StoreRow(line.data(), out, tx.Count, ch, tx.Cover.data(), ty.Cover[r]);
      // A blended row is not reused as a copy source, since the output holds the blended bytes and
      // not the sampled ones.
      previous = nullptr;
      previousSy = INT32_MIN;
    } else {
      previous = out;
      previousSy = sy;
    }
  }
}

void FilteredRows(const TResizeJob& job, int32_t r0, int32_t r1) {
  const TImageView& src = *job.Src;
  const TImageView& dst = *job.Dst;
  const TAxisMapping& mx = *job.Mx;
  const TAxisMapping& my = *job.My;
  const TAxisTaps& tx = *job.Tx;
  const TAxisTaps& ty = *job.Ty;
  const int32_t ch = src.Channels;
  const int32_t n = tx.Count * ch;
  // Each destination row needs ty.Taps consecutive source rows, so the ring holds exactly that
  // many filtered rows.
  const int32_t ringSize = ty.Taps;
  std::vector<std::vector<int16_t>> ring(static_cast<size_t>(ringSize), std::vector<int16_t>(static_cast<size_t>(n) + 8));
  std::vector<int32_t> ringRow(static_cast<size_t>(ringSize), INT32_MIN);
  std::vector<const int16_t*> rows(static_cast<size_t>(ringSize));
  // segLo..segHi is the span of source columns that any horizontal tap reads.
  const int32_t segLo = tx.MinIndex, segHi = tx.MaxIndex;
  std::vector<uint8_t> pad(static_cast<size_t>(segHi - segLo) * ch + 16);
  std::vector<uint8_t> line(static_cast<size_t>(n) + 32);
  // When every tap lies inside the readable columns, a source row can be filtered in place.
  const bool directSegment = segLo >= mx.ReadLo && segHi <= mx.ReadHi;
  const bool blend = tx.AnyPartial || ty.AnyPartial;

  auto horizontal = [&](int32_t sy) -> const int16_t* {
    const int32_t row = std::clamp(sy, my.ReadLo, my.ReadHi - 1);
    // A row's slot is its index modulo the ring size, made non-negative, so any ringSize
    // consecutive rows fall into distinct slots.
    const int32_t slot = ((row % ringSize) + ringSize) % ringSize;
    if (ringRow[slot] == row) return ring[slot].data();
    const uint8_t* srcRow = src.Data + static_cast<intptr_t>(row) * src.Stride;
    const uint8_t* seg;
    // The SIMD passes read up to 16 bytes past the last tap: near the end of the image
    // the row goes through the padded copy so that those reads stay inside our buffer.
    if (directSegment && src.End && srcRow + static_cast<intptr_t>(segHi) * ch + 16 <= src.End) {
      seg = srcRow + static_cast<intptr_t>(segLo) * ch;
    } else {
      // The readable part in one move, the edge pixels repeated on either side.
      const int32_t lo = std::clamp(segLo, mx.ReadLo, mx.ReadHi), hi = std::clamp(segHi, mx.ReadLo, mx.ReadHi);
      if (hi > lo) {
        std::memcpy(&pad[static_cast<size_t>(lo - segLo) * ch], srcRow + static_cast<intptr_t>(lo) * ch,
                    static_cast<size_t>(hi - lo) * ch);
      }
      const uint8_t* first = srcRow + static_cast<intptr_t>(mx.ReadLo) * ch;
      const uint8_t* last = srcRow + static_cast<intptr_t>(mx.ReadHi - 1) * ch;
      for (int32_t i = segLo; i < lo; ++i) std::memcpy(&pad[static_cast<size_t>(i - segLo) * ch], first, static_cast<size_t>(ch));
      // Columns from hi on repeat the last readable pixel, or the first one when the whole segment
      // lies left of the range.
      for (int32_t i = std::max(hi, segLo); i < segHi; ++i) {
        std::memcpy(&pad[static_cast<size_t>(i - segLo) * ch], i < mx.ReadLo ? first : last, static_cast<size_t>(ch));
      }
      seg = pad.data();
    }
    job.Kernels->Horizontal(seg, segLo, ch, tx, ring[slot].data());
    ringRow[slot] = row;
    return ring[slot].data();
  };

  for (int32_t r = r0; r < r1; ++r) {
    const int32_t sy0 = ty.Start[r];
    for (int32_t k = 0; k < ringSize; ++k) rows[k] = nullptr;
    // Fetch in order so that no row of this window evicts another one of it.
    for (int32_t k = 0; k < ringSize; ++k) rows[k] = horizontal(sy0 + k);
    uint8_t* out = dst.Data + static_cast<intptr_t>(ty.First + r) * dst.Stride + static_cast<intptr_t>(tx.First) * ch;
    const int16_t* w = &ty.Weights[static_cast<size_t>(r) * ty.Taps];
    if (blend && (tx.AnyPartial || ty.Cover[r] < 256)) {
      job.Kernels->Vertical(rows.data(), w, ty.Taps, n, line.data());
      StoreRow(line.data(), out, tx.Count, ch, tx.Cover.data(), ty.Cover[r]);
    } else {
      // Fully covered rows are written straight into the destination.
      job.Kernels->Vertical(rows.data(), w, ty.Taps, n, out);
    }
  }
}

// True for a scale of exactly 1 with a whole-number offset.
bool UnitShift(const TAxisMapping& m) { return m.Scale == 1.0 && m.Offset == std::floor(m.Offset); }

}  // namespace

bool ResizeImage(const TImageView& src, const TImageView& dst, const TAxisMapping& mx, const TAxisMapping& my,
                 uint32_t interp) {
  const uint32_t kernel = InterpKernel(interp);
  const int32_t ch = src.Channels;
  // Source and destination must have the same channel count, and it must be 1, 3 or 4.
  if (ch != dst.Channels || (ch != 1 && ch != 3 && ch != 4)) return false;
  TAxisTaps tx, ty;
  // Only the horizontal table gets even tap counts.
  if (!BuildAxisTaps(mx, kernel, true, tx) || !BuildAxisTaps(my, kernel, false, ty)) return false;
  if (tx.Count == 0 || ty.Count == 0) return true;

  const bool blend = tx.AnyPartial || ty.AnyPartial;
  // With no partial cover, a kernel that reproduces samples, and whole-pixel shifts on both axes,
  // resizing reduces to copying rows. For example Offset 3 with First 0 copies from source column
  // 3.
  if (!blend && IdentityAtUnitScale(kernel) && UnitShift(mx) && UnitShift(my)) {
    const int32_t sx = tx.First + static_cast<int32_t>(mx.Offset);
    const int32_t sy = ty.First + static_cast<int32_t>(my.Offset);
    if (sx >= mx.ReadLo && sx + tx.Count <= mx.ReadHi && sy >= my.ReadLo && sy + ty.Count <= my.ReadHi) {
      const size_t bytes = static_cast<size_t>(tx.Count) * ch;
      // memmove keeps the copy correct when the source and destination rows overlap.
      ForRowBands(ty.Count, int64_t{ty.Count} * tx.Count, [&](int32_t r0, int32_t r1) {
        for (int32_t r = r0; r < r1; ++r) {
          std::memmove(dst.Data + static_cast<intptr_t>(ty.First + r) * dst.Stride + static_cast<intptr_t>(tx.First) * ch,
                       src.Data + static_cast<intptr_t>(sy + r) * src.Stride + static_cast<intptr_t>(sx) * ch, bytes);
        }
      });
      return true;
    }
  }

  tx.ByteOffsets.resize(static_cast<size_t>(tx.Count));
  // For filtered resizing the offsets count from MinIndex, the first column of the segment that
  // Horizontal receives.
  for (int32_t i = 0; i < tx.Count; ++i) tx.ByteOffsets[i] = (tx.Start[i] - tx.MinIndex) * ch;
  const TResizeJob job{&src, &dst, &mx, &my, &tx, &ty, &ResizeKernelsFor(ActiveSimdPath())};
  if (kernel == kInterpNearest) {
    // Byte offsets of the chosen pixels from the start of a row.
    for (int32_t i = 0; i < tx.Count; ++i) tx.ByteOffsets[i] = tx.Start[i] * ch;
    // The work estimate passed with the row count is the number of destination pixels.
    ForRowBands(ty.Count, int64_t{ty.Count} * tx.Count, [&](int32_t r0, int32_t r1) { NearestRows(job, r0, r1); });
  } else {
    // Each band of rows starts its own ring of horizontal passes.
    ForRowBands(ty.Count, int64_t{ty.Count} * tx.Count * tx.Taps, [&](int32_t r0, int32_t r1) { FilteredRows(job, r0, r1); });
  }
  return true;
}

}  // namespace capyra
