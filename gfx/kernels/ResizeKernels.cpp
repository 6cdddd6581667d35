/*
 * Scalar reference row kernels and the table that picks a kernel set per SIMD path. The horizontal
 * pass multiplies Q14 weights by bytes and shifts right by 8, so its outputs are pixel values
 * times 64. The vertical pass multiplies those by Q14 weights again, a total scale of 2^20, which
 * it rounds away.
 */
#include "gfx/kernels/ResizeKernels.h"

#include <algorithm>
#include <cstring>

namespace capyra {

void HorizontalRowScalar(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& t, int16_t* out) {
  const int32_t taps = t.Taps;
  for (int32_t i = 0; i < t.Count; ++i) {
    const uint8_t* p = seg + static_cast<intptr_t>(t.Start[i] - segStart) * channels;
    const int16_t* w = &t.Weights[static_cast<size_t>(i) * taps];
    for (int32_t c = 0; c < channels; ++c) {
      int32_t sum = 0;
      for (int32_t k = 0; k < taps; ++k) sum += w[k] * p[k * channels + c];
      // Adding 128 before the shift rounds to nearest: weight 16384 on byte 200 gives (3276800 +
      // 128) >> 8 = 12800, that is 200 x 64.
      out[i * channels + c] = static_cast<int16_t>((sum + 128) >> 8);
    }
  }
}

void VerticalRowScalar(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    // Half of 2^20, so the shift rounds: 12800 x 16384 = 209715200, plus 524288, >> 20 gives 200
    // again.
    int32_t sum = 1 << 19;
    for (int32_t k = 0; k < taps; ++k) sum += weights[k] * rows[k][i];
    out[i] = static_cast<uint8_t>(std::clamp(sum >> 20, 0, 255));
  }
}

void NearestRowScalar(const uint8_t* row, const int32_t* offsets, int32_t count, int32_t channels, uint8_t* out,
                      bool wide) {
  if (channels == 4) {
    for (int32_t i = 0; i < count; ++i) std::memcpy(out + 4 * i, row + offsets[i], 4);
  } else if (channels == 3) {
    int32_t i = 0;
    // Four-byte moves; each store's fourth byte is overwritten by the next pixel.
    if (wide) {
      // The last pixel is left to the three-byte copy so no store passes out + 3 * count.
      for (; i + 1 < count; ++i) std::memcpy(out + 3 * i, row + offsets[i], 4);
    }
    for (; i < count; ++i) std::memcpy(out + 3 * i, row + offsets[i], 3);
  } else {
    for (int32_t i = 0; i < count; ++i) out[i] = row[offsets[i]];
  }
}

const TResizeKernels& ResizeKernelsFor(TSimdPath path) {
  static const TResizeKernels scalar{
      .Horizontal = HorizontalRowScalar, .Vertical = VerticalRowScalar, .Nearest = NearestRowScalar};
  // SSE2 has no nearest kernel of its own and reuses the scalar one.
  static const TResizeKernels sse2{.Horizontal = HorizontalRowSse2, .Vertical = VerticalRowSse2, .Nearest = NearestRowScalar};
  static const TResizeKernels avx2{.Horizontal = HorizontalRowAvx2, .Vertical = VerticalRowAvx2, .Nearest = NearestRowAvx2};
  return PickForPath(path, scalar, sse2, avx2);
}

}  // namespace capyra
