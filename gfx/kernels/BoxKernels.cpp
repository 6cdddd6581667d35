/*
 * Defines the scalar reference box-filter kernels and the magic-number division setup, and picks a
 * kernel table by SIMD path. Column sums are updated by adding the entering row and subtracting
 * the leaving one, and horizontal windows slide along each channel lane.
 */
#include "gfx/kernels/BoxKernels.h"

namespace capyra {

TMeanDivisor MakeMeanDivisor(int32_t divisor) {
  TMeanDivisor m;
  // The stored divisor is clamped to 1..65535, so Half and MeanOf never see zero.
  m.Divisor = static_cast<uint16_t>(divisor > 0 && divisor < 65536 ? divisor : 1);
  m.Half = static_cast<uint16_t>(m.Divisor / 2);
  // Only divisors 1..256 get a magic number, so that 255 * d plus rounding stays within 16 bits.
  if (divisor < 1 || divisor > 256) return m;
  // The largest numerator the kernels divide is the window sum plus Half.
  const uint32_t maxN = 255u * static_cast<uint32_t>(divisor) + static_cast<uint32_t>(divisor) / 2;
  for (uint32_t shift = 0; shift < 16; ++shift) {
    // Magic is the ceiling of 2^(16+shift) / d, which grows with shift; the loop therefore stops
    // at the first value that needs 17 bits. Example: d = 3, shift 0 gives 21846, while d = 1
    // already gives 65536, so d = 1 is never Usable.
    const uint64_t magic = ((uint64_t{1} << (16 + shift)) + divisor - 1) / divisor;
    if (magic > 0xFFFF) break;
    bool exact = true;
    // Each candidate is checked against true division for every numerator up to maxN, and the
    // first exact one is kept.
    for (uint32_t n = 0; n <= maxN && exact; ++n) {
      exact = ((n * magic) >> (16 + shift)) == n / static_cast<uint32_t>(divisor);
    }
    if (exact) {
      m.Magic = static_cast<uint16_t>(magic);
      m.Shift = static_cast<uint16_t>(shift);
      m.Usable = true;
      return m;
    }
  }
  return m;
}

void ColumnUpdateScalar(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n) {
  if (sub) {
    // The cast wraps at 16 bits, so the sum stays correct as long as the true column sum fits.
    for (int32_t i = 0; i < n; ++i) col[i] = static_cast<uint16_t>(col[i] + add[i] - sub[i]);
  } else {
    for (int32_t i = 0; i < n; ++i) col[i] = static_cast<uint16_t>(col[i] + add[i]);
  }
}

void WindowMeansScalar(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out) {
  if (n <= 0) return;
  // Running sums per channel lane: add the entering column, drop the leaving one.
  for (int32_t lane = 0; lane < step && lane < n; ++lane) {
    uint32_t sum = 0;
    for (int32_t k = 0; k < taps; ++k) sum += col[lane + k * step];
    for (int32_t i = lane; i < n; i += step) {
      out[i] = MeanOf(sum, d.Divisor);
      // The sum is updated only when another output follows, so col is read up to index n + (taps
      // - 1) * step - 1.
      if (i + step < n) sum = sum + col[i + taps * step] - col[i];
    }
  }
}

const TBoxKernels& BoxKernelsFor(TSimdPath path) {
  // Built once on first use; PickForPath returns the table for the given path.
  static const TBoxKernels scalar{.ColumnUpdate = ColumnUpdateScalar, .WindowMeans = WindowMeansScalar};
  static const TBoxKernels sse2{.ColumnUpdate = ColumnUpdateSse2, .WindowMeans = WindowMeansSse2};
  static const TBoxKernels avx2{.ColumnUpdate = ColumnUpdateAvx2, .WindowMeans = WindowMeansAvx2};
  return PickForPath(path, scalar, sse2, avx2);
}

}  // namespace capyra
