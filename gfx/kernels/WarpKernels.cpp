/*
 * Builds the Q12 cubic weight table and holds the scalar reference warp. Positions come from a
 * projective transform per row, and the samplers then pick nearest, bilinear or cubic values from
 * them. Every tap is clamped into [Left, Right) x [Top, Bottom). A position's high bits are the
 * pixel index and its low eight bits the fraction. WarpKernelsFor hands out either the scalar set
 * or the AVX2 set.
 */
#include "gfx/kernels/WarpKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace capyra {

namespace {
std::array<std::array<int16_t, 4>, 256> BuildCubicTable() {
  std::array<std::array<int16_t, 4>, 256> table{};
  for (int32_t f = 0; f < 256; ++f) {
    const double t = f / 256.0;
    // These are the Lagrange weights of the cubic through samples at -1, 0, 1 and 2, taken at t.
    // At t = 0.5 they are -0.0625, 0.5625, 0.5625 and -0.0625, which is -256, 2304, 2304 and -256
    // in Q12.
    const double w[4] = {-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2, -(t + 1) * t * (t - 2) / 2,
                         (t + 1) * t * (t - 1) / 6};
    int32_t sum = 0;
    for (int k = 0; k < 4; ++k) {
      table[f][k] = static_cast<int16_t>(std::lround(w[k] * 4096));
      sum += table[f][k];
    }
    // Rounding can leave the sum off 4096, so the difference goes into the centre tap nearer t.
    // Then a flat area samples back to exactly its own level.
    table[f][t < 0.5 ? 1 : 2] = static_cast<int16_t>(table[f][t < 0.5 ? 1 : 2] + 4096 - sum);
  }
  return table;
}
}  // namespace

const TCubicWeights* WarpCubicTable() {
  static const auto table = BuildCubicTable();
  // Each row holds four int16_t, so the array's storage reads as consecutive TCubicWeights.
  return reinterpret_cast<const TCubicWeights*>(table.data());
}

void WarpNearestScalar(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  const int32_t ch = s.Channels;
  for (int32_t i = 0; i < count; ++i) {
    // The nearest pixel: round the position to the closest centre.
    const int32_t x = std::clamp((pu[i] + 128) >> 8, s.Left, s.Right - 1);
    const int32_t y = std::clamp((pv[i] + 128) >> 8, s.Top, s.Bottom - 1);
    std::memcpy(out + i * ch, s.Data + y * s.Stride + static_cast<intptr_t>(x) * ch, static_cast<size_t>(ch));
  }
}

void WarpLinearScalar(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  const int32_t ch = s.Channels;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t ix = pu[i] >> 8, iy = pv[i] >> 8, fx = pu[i] & 255, fy = pv[i] & 255;
    const int32_t x0 = std::clamp(ix, s.Left, s.Right - 1), x1 = std::clamp(ix + 1, s.Left, s.Right - 1);
    const int32_t y0 = std::clamp(iy, s.Top, s.Bottom - 1), y1 = std::clamp(iy + 1, s.Top, s.Bottom - 1);
    const uint8_t* r0 = s.Data + y0 * s.Stride;
    const uint8_t* r1 = s.Data + y1 * s.Stride;
    for (int32_t c = 0; c < ch; ++c) {
      // Each pass rounds to a whole level before the next pass. For example, 10 and 20 at fx = 128
      // give (1280 + 2560 + 128) >> 8 = 15.
      const int32_t top = (r0[x0 * ch + c] * (256 - fx) + r0[x1 * ch + c] * fx + 128) >> 8;
      const int32_t bottom = (r1[x0 * ch + c] * (256 - fx) + r1[x1 * ch + c] * fx + 128) >> 8;
      out[i * ch + c] = static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 128) >> 8);
    }
  }
}

void WarpCubicScalar(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  const int32_t ch = s.Channels;
  const TCubicWeights* table = WarpCubicTable();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t ix = pu[i] >> 8, iy = pv[i] >> 8;
    const int16_t* wx = table[pu[i] & 255];
    const int16_t* wy = table[pv[i] & 255];
    int32_t xs[4];
    for (int k = 0; k < 4; ++k) xs[k] = std::clamp(ix - 1 + k, s.Left, s.Right - 1) * ch;
    for (int32_t c = 0; c < ch; ++c) {
      int32_t sum = 1 << 11;
      for (int j = 0; j < 4; ++j) {
        const uint8_t* row = s.Data + std::clamp(iy - 1 + j, s.Top, s.Bottom - 1) * s.Stride;
        int32_t h = 1 << 11;
        for (int k = 0; k < 4; ++k) h += wx[k] * row[xs[k] + c];
        // Each row's sum is rounded to whole levels but not clamped, so an overshoot below 0 or
        // above 255 survives until the final clamp.
        sum += wy[j] * (h >> 12);
      }
      out[i * ch + c] = static_cast<uint8_t>(std::clamp(sum >> 12, 0, 255));
    }
  }
}

void WarpPositionsScalar(const double h[8], int32_t y, int32_t x0, int32_t n, int32_t* pu, int32_t* pv) {
  const TWarpRow row = WarpRowTerms(h, y);
  constexpr double k = kWarpPositionLimit;
  for (int32_t i = 0; i < n; ++i) {
    const double xc = static_cast<double>(x0 + i) + 0.5;
    const double inv = 1.0 / ((h[6] * xc) + row.Bw);
    double u = ((((h[0] * xc) + row.Bu) * inv) - 0.5) * 256;
    double v = ((((h[3] * xc) + row.Bv) * inv) - 0.5) * 256;
    // Limit (a NaN becomes the upper limit), then floor by truncating a positive number.
    u = u < k ? u : k;
    u = u > -k ? u : -k;
    v = v < k ? v : k;
    v = v > -k ? v : -k;
    // Adding k makes the value non-negative, so truncation floors it. For example, -1.5 becomes k
    // - 1.5, truncates to k - 2, and gives -2 after k is subtracted.
    pu[i] = static_cast<int32_t>(static_cast<int64_t>(u + k) - static_cast<int64_t>(k));
    pv[i] = static_cast<int32_t>(static_cast<int64_t>(v + k) - static_cast<int64_t>(k));
  }
}

const TWarpKernels& WarpKernelsFor(TSimdPath path) {
  static const TWarpKernels scalar{
      .Nearest = WarpNearestScalar, .Linear = WarpLinearScalar, .Cubic = WarpCubicScalar, .Positions = WarpPositionsScalar};
  // The warps have no SSE2 kernels of their own: that path uses the scalar ones.
  static const TWarpKernels avx2{
      .Nearest = WarpNearestAvx2, .Linear = WarpLinearAvx2, .Cubic = WarpCubicAvx2, .Positions = WarpPositionsAvx2};
  return PickForPath(path, scalar, scalar, avx2);
}

}  // namespace capyra
