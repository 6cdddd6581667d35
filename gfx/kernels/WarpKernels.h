#pragma once
// Sampling kernels of the perspective warp. Positions are fixed point with 8 fraction
// bits, in source pixel indices (pixel i's centre at i * 256); every path gives the
// scalar reference's bytes.
#include <cstdint>

#include "gfx/kernels/SimdPath.h"

namespace capyra {

struct TWarpSource {
  const uint8_t* Data = nullptr;  // pixel (0, 0)
  intptr_t Stride = 0;
  int32_t Channels = 4;
  // Readable pixels; taps beyond them repeat the edge pixel.
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Writes count pixels to out from the positions (pu[i], pv[i]).
using TWarpSampleFn = void (*)(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);

// Source positions of destination pixels x0 .. x0 + n - 1 of row y (centres at x + 0.5,
// y + 0.5) under the transform u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), v likewise
// with h3, h4, h5: pu = floor((u - 0.5) * 256), limited to +-2^29.
using TWarpPositionsFn = void (*)(const double h[8], int32_t y, int32_t x0, int32_t n, int32_t* pu, int32_t* pv);

struct TWarpKernels {
  TWarpSampleFn Nearest, Linear, Cubic;
  TWarpPositionsFn Positions;
};

// The per-row terms of the transform, shared by every path.
struct TWarpRow {
  double Bu, Bv, Bw;
};
inline TWarpRow WarpRowTerms(const double h[8], int32_t y) {
  const double yc = y + 0.5;
  return TWarpRow{(h[1] * yc) + h[2], (h[4] * yc) + h[5], (h[7] * yc) + 1};
}
constexpr double kWarpPositionLimit = 536870912.0;  // 2^29: far outside any bitmap

const TWarpKernels& WarpKernelsFor(TSimdPath path);

// Cubic weights (Q12, sum 4096) for each fraction f / 256: the cubic through four samples.
using TCubicWeights = int16_t[4];
const TCubicWeights* WarpCubicTable();

void WarpNearestScalar(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);
void WarpLinearScalar(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);
void WarpCubicScalar(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);
void WarpPositionsScalar(const double h[8], int32_t y, int32_t x0, int32_t n, int32_t* pu, int32_t* pv);
void WarpPositionsAvx2(const double h[8], int32_t y, int32_t x0, int32_t n, int32_t* pu, int32_t* pv);
void WarpNearestAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);
void WarpLinearAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);
void WarpCubicAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out);

}  // namespace capyra
