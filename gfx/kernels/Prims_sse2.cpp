// The SSE2 kernels: the baseline of every x86-64 processor.
#include <emmintrin.h>

#include <cstring>

#include "gfx/kernels/Prims.h"
#include "gfx/kernels/VectorSse2.h"

namespace capyra {

namespace {

using V = TVecSse2;

#include "gfx/kernels/PrimsVector.inl"

// Four three-byte pixels from 16 loaded bytes: shift each pixel to the bottom of a
// register, then interleave the bottom words.
void Copy24To32(const uint8_t* src, uint32_t* dst, int32_t count) {
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int32_t i = 0;
  // Reading 16 bytes at 3i stays inside the row while i + 6 <= count.
  for (; i + 6 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
    const __m128i a = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
    const __m128i b = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_unpacklo_epi64(a, b), alpha));
  }
  if (i < count) ScalarPrims().Copy24To32(src + 3 * i, dst + i, count - i);
}

// Four pixels to twelve bytes: join pixel pairs within 64-bit halves, then the halves.
void Copy32To24(const uint32_t* src, uint8_t* dst, int32_t count) {
  const __m128i even = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
  const __m128i odd = _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
  const __m128i low6 = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
  int32_t i = 0;
  // Storing 16 bytes at 3i stays inside the row while i + 6 <= count; the four extra
  // bytes are written again by the next step.
  for (; i + 6 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i pairs = _mm_or_si128(_mm_and_si128(v, even), _mm_srli_epi64(_mm_and_si128(v, odd), 8));
    const __m128i packed = _mm_or_si128(_mm_and_si128(pairs, low6), _mm_andnot_si128(low6, _mm_srli_si128(pairs, 2)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), packed);
  }
  if (i < count) ScalarPrims().Copy32To24(src + i, dst + 3 * i, count - i);
}

}  // namespace

const TPrimsKernels& Sse2Prims() {
  static const TPrimsKernels k = VectorPrims(Copy24To32, Copy32To24);
  return k;
}

}  // namespace capyra
