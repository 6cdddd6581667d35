// AVX2 sampling kernels of the perspective warp (32-bit pixels); called only after a
// run-time processor check.
#include <immintrin.h>

#include <cstring>

#include "gfx/kernels/WarpKernels.h"

namespace capyra {

void WarpPositionsAvx2(const double h[8], int32_t y, int32_t x0, int32_t n, int32_t* pu, int32_t* pv) {
  const TWarpRow row = WarpRowTerms(h, y);
  const __m256d h0 = _mm256_set1_pd(h[0]), h3 = _mm256_set1_pd(h[3]), h6 = _mm256_set1_pd(h[6]);
  const __m256d bu = _mm256_set1_pd(row.Bu), bv = _mm256_set1_pd(row.Bv), bw = _mm256_set1_pd(row.Bw);
  const __m256d one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5), scale = _mm256_set1_pd(256.0);
  const __m256d hi = _mm256_set1_pd(kWarpPositionLimit), lo = _mm256_set1_pd(-kWarpPositionLimit);
  const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(kWarpPositionLimit));
  const __m256d step = _mm256_setr_pd(0, 1, 2, 3);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d xc = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(x0 + i) + 0.5), step);
    const __m256d inv = _mm256_div_pd(one, _mm256_add_pd(_mm256_mul_pd(h6, xc), bw));
    const __m256d uu = _mm256_add_pd(_mm256_mul_pd(h0, xc), bu);
    const __m256d vv = _mm256_add_pd(_mm256_mul_pd(h3, xc), bv);
    __m256d u = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(uu, inv), half), scale);
    __m256d v = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(vv, inv), half), scale);
    u = _mm256_max_pd(_mm256_min_pd(u, hi), lo);
    v = _mm256_max_pd(_mm256_min_pd(v, hi), lo);
    const __m128i iu = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(u, hi)), offset);
    const __m128i iv = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(v, hi)), offset);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pu + i), iu);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pv + i), iv);
  }
  if (i < n) WarpPositionsScalar(h, y, x0 + i, n - i, pu + i, pv + i);
}

void WarpNearestAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  if (s.Channels != 4) return WarpNearestScalar(s, pu, pv, count, out);
  const int* base = reinterpret_cast<const int*>(s.Data);
  const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(s.Stride / 4));
  const __m256i lo = _mm256_set1_epi32(s.Left), hi = _mm256_set1_epi32(s.Right - 1);
  const __m256i top = _mm256_set1_epi32(s.Top), bottom = _mm256_set1_epi32(s.Bottom - 1);
  const __m256i half = _mm256_set1_epi32(128);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i x = _mm256_srai_epi32(_mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pu + i)), half), 8);
    __m256i y = _mm256_srai_epi32(_mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pv + i)), half), 8);
    x = _mm256_max_epi32(_mm256_min_epi32(x, hi), lo);
    y = _mm256_max_epi32(_mm256_min_epi32(y, bottom), top);
    const __m256i p = _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_mullo_epi32(y, stride), x), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), p);
  }
  if (i < count) WarpNearestScalar(s, pu + i, pv + i, count - i, out + 4 * i);
}

namespace {
// (a * (256 - f) + b * f + 128) >> 8 on the 16-bit lanes of a and b.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i f, __m256i inverse) {
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, f));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}
}  // namespace

void WarpLinearAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  if (s.Channels != 4) return WarpLinearScalar(s, pu, pv, count, out);
  const int* base = reinterpret_cast<const int*>(s.Data);
  const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(s.Stride / 4));
  const __m256i lo = _mm256_set1_epi32(s.Left), hi = _mm256_set1_epi32(s.Right - 1);
  const __m256i top = _mm256_set1_epi32(s.Top), bottom = _mm256_set1_epi32(s.Bottom - 1);
  const __m256i one = _mm256_set1_epi32(1), frac = _mm256_set1_epi32(255);
  const __m256i even = _mm256_set1_epi32(0x00FF00FF), full = _mm256_set1_epi32(0x01000100);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pu + i));
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pv + i));
    const __m256i ix = _mm256_srai_epi32(u, 8), iy = _mm256_srai_epi32(v, 8);
    const __m256i x0 = _mm256_max_epi32(_mm256_min_epi32(ix, hi), lo);
    const __m256i x1 = _mm256_max_epi32(_mm256_min_epi32(_mm256_add_epi32(ix, one), hi), lo);
    const __m256i r0 = _mm256_mullo_epi32(_mm256_max_epi32(_mm256_min_epi32(iy, bottom), top), stride);
    const __m256i r1 = _mm256_mullo_epi32(_mm256_max_epi32(_mm256_min_epi32(_mm256_add_epi32(iy, one), bottom), top), stride);
    const __m256i p00 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, x0), 4);
    const __m256i p01 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r0, x1), 4);
    const __m256i p10 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, x0), 4);
    const __m256i p11 = _mm256_i32gather_epi32(base, _mm256_add_epi32(r1, x1), 4);
    // Fractions in both 16-bit halves of each lane.
    const __m256i fx = _mm256_and_si256(u, frac), fy = _mm256_and_si256(v, frac);
    const __m256i fx2 = _mm256_or_si256(fx, _mm256_slli_epi32(fx, 16)), fy2 = _mm256_or_si256(fy, _mm256_slli_epi32(fy, 16));
    const __m256i ifx2 = _mm256_sub_epi16(full, fx2), ify2 = _mm256_sub_epi16(full, fy2);
    // Bytes 0 and 2, then bytes 1 and 3, as 16-bit lanes.
    const __m256i te = Lerp16(_mm256_and_si256(p00, even), _mm256_and_si256(p01, even), fx2, ifx2);
    const __m256i be = Lerp16(_mm256_and_si256(p10, even), _mm256_and_si256(p11, even), fx2, ifx2);
    const __m256i to = Lerp16(_mm256_and_si256(_mm256_srli_epi32(p00, 8), even),
                              _mm256_and_si256(_mm256_srli_epi32(p01, 8), even), fx2, ifx2);
    const __m256i bo = Lerp16(_mm256_and_si256(_mm256_srli_epi32(p10, 8), even),
                              _mm256_and_si256(_mm256_srli_epi32(p11, 8), even), fx2, ifx2);
    const __m256i re = Lerp16(te, be, fy2, ify2), ro = Lerp16(to, bo, fy2, ify2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_or_si256(re, _mm256_slli_epi32(ro, 8)));
  }
  if (i < count) WarpLinearScalar(s, pu + i, pv + i, count - i, out + 4 * i);
}

void WarpCubicAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  if (s.Channels != 4) return WarpCubicScalar(s, pu, pv, count, out);
  // Channels of pixel pairs (0, 1) and (2, 3) side by side.
  const __m128i pairs = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
  const __m128i round = _mm_set1_epi32(1 << 11);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t ix = pu[i] >> 8, iy = pv[i] >> 8;
    if (ix - 1 < s.Left || ix + 2 >= s.Right || iy - 1 < s.Top || iy + 2 >= s.Bottom) {
      // Near the edge the taps repeat edge pixels: the reference handles it.
      WarpCubicScalar(s, pu + i, pv + i, 1, out + 4 * i);
      continue;
    }
    const int16_t* wx = WarpCubicWeights(pu[i]);
    const int16_t* wy = WarpCubicWeights(pv[i]);
    int32_t w01, w23;
    std::memcpy(&w01, wx, 4);
    std::memcpy(&w23, wx + 2, 4);
    const __m256i weights = _mm256_setr_m128i(_mm_set1_epi32(w01), _mm_set1_epi32(w23));
    const uint8_t* p = s.Data + (iy - 1) * s.Stride + static_cast<intptr_t>(ix - 1) * 4;
    __m128i sum = round;
    for (int j = 0; j < 4; ++j) {
      const __m128i row = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j * s.Stride)), pairs);
      const __m256i prod = _mm256_madd_epi16(_mm256_cvtepu8_epi16(row), weights);
      __m128i h = _mm_add_epi32(_mm256_castsi256_si128(prod), _mm256_extracti128_si256(prod, 1));
      h = _mm_srai_epi32(_mm_add_epi32(h, round), 12);
      sum = _mm_add_epi32(sum, _mm_mullo_epi32(h, _mm_set1_epi32(wy[j])));
    }
    const __m128i v = _mm_srai_epi32(sum, 12);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
    const int32_t px = _mm_cvtsi128_si32(bytes);
    std::memcpy(out + 4 * i, &px, 4);
  }
}

}  // namespace capyra
