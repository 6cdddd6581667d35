// SSE2 row kernels of the resampler (x86-64 baseline).
#include <emmintrin.h>

#include <cstring>
#include <vector>

#include "gfx/kernels/ResizeKernels.h"
#include "gfx/kernels/VectorSse2.h"

namespace capyra {

namespace {
#include "gfx/kernels/ResizeVector.inl"
}  // namespace

void HorizontalRowSse2(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& t, int16_t* out) {
  if (channels != 3 && channels != 4) return HorizontalRowScalar(seg, segStart, channels, t, out);
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi32(128);
  const int32_t taps = t.Taps;  // even for the SIMD paths
  const int32_t* start = t.Start.data();
  const int16_t* weights = t.Weights.data();
  for (int32_t i = 0; i < t.Count; ++i) {
    const uint8_t* p = seg + static_cast<intptr_t>(start[i] - segStart) * channels;
    const int16_t* w = weights + static_cast<size_t>(i) * taps;
    __m128i acc = bias;
    for (int32_t k = 0; k < taps; k += 2) {
      // Each load takes four bytes. With three channels the fourth is the next pixel's first byte,
      // and it ends up in a lane that is discarded.
      const __m128i a = _mm_cvtsi32_si128(Load32(p + k * channels));
      const __m128i b = _mm_cvtsi32_si128(Load32(p + (k + 1) * channels));
      // Interleaving gives a0 b0 a1 b1 ..., and widening to 16 bits lets madd form w[k] * a_c +
      // w[k + 1] * b_c per channel in one 32-bit lane.
      const __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(ab, _mm_set1_epi32(Load32(w + k))));
    }
    // An arithmetic shift, matching the scalar >> 8 on negative sums from negative weights.
    acc = _mm_srai_epi32(acc, 8);
    // Saturating pack to int16 and a four-value store. With three channels the fourth value is
    // overwritten by the next pixel or lands in the four spare slots.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * channels), _mm_packs_epi32(acc, acc));
  }
}

void VerticalRowSse2(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out) {
  VerticalRowVec<TVecSse2>(rows, weights, taps, n, out, VerticalRowScalar);
}

}  // namespace capyra
