// The AVX2 kernels, used only after the processor was found to support AVX2.
#include <immintrin.h>

#include "gfx/kernels/Prims.h"
#include "gfx/kernels/VectorAvx2.h"

namespace capyra {

namespace {

using V = TVecAvx2;

#include "gfx/kernels/PrimsVector.inl"

// Eight three-byte pixels: one 32-byte load, its first twelve bytes kept in the low
// 128-bit half and the next twelve moved to the high one by a lane permute, then spread
// by a byte shuffle. One load per eight pixels instead of two (a few per cent when the
// rows are in the cache; from memory both wait on the same bytes).
void Copy24To32(const uint8_t* src, uint32_t* dst, int32_t count) {
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i halves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  auto eight = [&](const uint8_t* s) {
    const __m256i v = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), halves);
    return _mm256_or_si256(_mm256_shuffle_epi8(v, spread), alpha);
  };
  int32_t i = 0;
  // A load reads 32 bytes from 3i: inside the row while 3i + 32 <= 3 count, that is
  // i + 11 <= count (i + 19 for the second load of a step, at 3i + 24).
  for (; i + 19 <= count; i += 16) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), eight(src + 3 * i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), eight(src + 3 * i + 24));
  }
  for (; i + 11 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), eight(src + 3 * i));
  if (i < count) ScalarPrims().Copy24To32(src + 3 * i, dst + i, count - i);
}

// Eight pixels to 24 bytes: squeeze each 128-bit half to twelve bytes, then close the
// gap, leaving the 24 bytes in the low six 32-bit lanes.
void Copy32To24(const uint32_t* src, uint8_t* dst, int32_t count) {
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  auto eight = [&](const uint32_t* s) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    return _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, squeeze), join);
  };
  auto lanes = [](__m256i v, int a, int b, int c, int d, int e, int f, int g, int h) {
    return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(a, b, c, d, e, f, g, h));
  };
  int32_t i = 0;
  // Thirty-two pixels make exactly three 32-byte stores: no store overlaps another.
  for (; i + 32 <= count; i += 32) {
    const __m256i a = eight(src + i), b = eight(src + i + 8), c = eight(src + i + 16), d = eight(src + i + 24);
    const __m256i out0 = _mm256_blend_epi32(a, lanes(b, 0, 0, 0, 0, 0, 0, 0, 1), 0xC0);
    const __m256i out1 = _mm256_blend_epi32(lanes(b, 2, 3, 4, 5, 0, 0, 0, 0), lanes(c, 0, 0, 0, 0, 0, 1, 2, 3), 0xF0);
    const __m256i out2 = _mm256_blend_epi32(lanes(c, 4, 5, 0, 0, 0, 0, 0, 0), lanes(d, 0, 0, 0, 1, 2, 3, 4, 5), 0xFC);
    uint8_t* o = dst + 3 * i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), out0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), out1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), out2);
  }
  // A 32-byte store at 3i stays inside the row while i + 11 <= count; its last eight
  // bytes are written again by the next step.
  for (; i + 11 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 3 * i), eight(src + i));
  if (i < count) ScalarPrims().Copy32To24(src + i, dst + 3 * i, count - i);
}

}  // namespace

const TPrimsKernels& Avx2Prims() {
  static const TPrimsKernels k = VectorPrims(Copy24To32, Copy32To24);
  return k;
}

}  // namespace capyra
