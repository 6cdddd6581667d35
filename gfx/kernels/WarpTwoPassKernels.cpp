/*
 * Scalar reference kernels of the two-pass cubic warp, and the per-path table that selects them.
 * The row pass samples one source row with four clamped taps, the column pass sums four rows of
 * its 16-bit results, and both round by adding 2048 before shifting right by 12.
 */
#include "gfx/kernels/WarpTwoPassKernels.h"

#include <algorithm>

namespace capyra {

void WarpRowPassScalar(const TWarpSource& s, int32_t row, const int32_t* pu, int32_t count, int16_t* out) {
  const int32_t ch = s.Channels;
  const TCubicWeights* table = WarpCubicTable();
  // Rows outside [Top, Bottom) read the nearest edge row.
  const uint8_t* line = s.Data + std::clamp(row, s.Top, s.Bottom - 1) * s.Stride;
  for (int32_t i = 0; i < count; ++i) {
    // pu counts 1/256 pixel, e.g. 1000 is pixel 3 with fraction 232, so the taps are columns 2..5.
    const int32_t ix = pu[i] >> 8;
    const int16_t* w = table[pu[i] & 255];
    int32_t xs[4];
    for (int k = 0; k < 4; ++k) xs[k] = std::clamp(ix - 1 + k, s.Left, s.Right - 1) * ch;
    for (int32_t c = 0; c < 4; ++c) {
      // Channels beyond ch (the fourth, for 24-bit sources) are written as 0, so each pixel always
      // takes four values.
      if (c >= ch) {
        out[4 * i + c] = 0;
        continue;
      }
      int32_t h = 1 << 11;
      for (int k = 0; k < 4; ++k) h += w[k] * line[xs[k] + c];
      // Not clamped: the overshoot is kept for the column pass.
      out[4 * i + c] = static_cast<int16_t>(h >> 12);
    }
  }
}

void WarpColumnPassScalar(const TWarpPassRows& rows, const int32_t* pv, int32_t count, int32_t channels, uint8_t* out) {
  const TCubicWeights* table = WarpCubicTable();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t iy = pv[i] >> 8;
    const int16_t* w = table[pv[i] & 255];
    // Pass rows hold four values per pixel whatever the channel count.
    const intptr_t column = static_cast<intptr_t>(rows.Column + i) * 4;
    for (int32_t c = 0; c < channels; ++c) {
      int32_t sum = 1 << 11;
      for (int j = 0; j < 4; ++j) sum += w[j] * rows.Rows[iy - 1 + j - rows.RowLo][column + c];
      // Only the final pass clamps to bytes.
      out[i * channels + c] = static_cast<uint8_t>(std::clamp(sum >> 12, 0, 255));
    }
  }
}

void WarpLineScalar(const int32_t* at, const int32_t* step, int32_t count, int32_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t k = i / kWarpLinePixels, j = i % kWarpLinePixels;
    out[i] = (at[k] + (step[k] * j)) >> 8;
  }
}

const TWarpTwoPassKernels& WarpTwoPassKernelsFor(TSimdPath path) {
  static const TWarpTwoPassKernels scalar{.RowPass = WarpRowPassScalar, .ColumnPass = WarpColumnPassScalar, .Line = WarpLineScalar};
  // Like the 2-D warp, no SSE2 kernels of their own: that path uses the scalar ones.
  static const TWarpTwoPassKernels avx2{.RowPass = WarpRowPassAvx2, .ColumnPass = WarpColumnPassAvx2, .Line = WarpLineAvx2};
  return PickForPath(path, scalar, scalar, avx2);
}

}  // namespace capyra
