// AVX2 sampling kernels of the perspective warp (32-bit pixels); called only after a
// run-time processor check.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "gfx/kernels/WarpKernels.h"
#include "gfx/kernels/WarpTapsAvx2.h"

namespace capyra {

// Runs the same arithmetic as WarpPositionsScalar on four doubles at once. The rest of a row that
// does not fill four lanes goes through the scalar routine.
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
    // Lane j holds the centre x0 + i + j + 0.5.
    const __m256d xc = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(x0 + i) + 0.5), step);
    const __m256d inv = _mm256_div_pd(one, _mm256_add_pd(_mm256_mul_pd(h6, xc), bw));
    const __m256d uu = _mm256_add_pd(_mm256_mul_pd(h0, xc), bu);
    const __m256d vv = _mm256_add_pd(_mm256_mul_pd(h3, xc), bv);
    __m256d u = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(uu, inv), half), scale);
    __m256d v = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(vv, inv), half), scale);
    // _mm256_min_pd returns its second operand when either operand is NaN, so a NaN becomes the
    // upper limit, as in the scalar code, and the max keeps it there.
    u = _mm256_max_pd(_mm256_min_pd(u, hi), lo);
    v = _mm256_max_pd(_mm256_min_pd(v, hi), lo);
    // The offset puts every value in [0, 2^30], so the truncating conversion floors it.
    // Subtracting the same offset in 32-bit integers then restores the sign.
    const __m128i iu = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(u, hi)), offset);
    const __m128i iv = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_add_pd(v, hi)), offset);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pu + i), iu);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pv + i), iv);
  }
  if (i < n) WarpPositionsScalar(h, y, x0 + i, n - i, pu + i, pv + i);
}

// Only 32-bit pixels are gathered; any other channel count runs the scalar sampler.
void WarpNearestAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  if (s.Channels != 4) return WarpNearestScalar(s, pu, pv, count, out);
  const int* base = reinterpret_cast<const int*>(s.Data);
  // The stride is counted in 32-bit pixels because the gather indexes whole pixels with scale 4.
  const __m256i stride = _mm256_set1_epi32(static_cast<int32_t>(s.Stride / 4));
  const __m256i lo = _mm256_set1_epi32(s.Left), hi = _mm256_set1_epi32(s.Right - 1);
  const __m256i top = _mm256_set1_epi32(s.Top), bottom = _mm256_set1_epi32(s.Bottom - 1);
  const __m256i half = _mm256_set1_epi32(128);
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    // Same rounding as the scalar kernel: add half a pixel, then shift arithmetically.
    __m256i x = _mm256_srai_epi32(_mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pu + i)), half), 8);
    __m256i y = _mm256_srai_epi32(_mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pv + i)), half), 8);
    x = _mm256_max_epi32(_mm256_min_epi32(x, hi), lo);
    y = _mm256_max_epi32(_mm256_min_epi32(y, bottom), top);
    // The pixel index is row * stride + column, and both are clamped first, so every gather stays
    // inside the readable rectangle.
    const __m256i p = _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_mullo_epi32(y, stride), x), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), p);
  }
  // Fewer than eight remaining pixels go through the scalar kernel.
  if (i < count) WarpNearestScalar(s, pu + i, pv + i, count - i, out + 4 * i);
}

namespace {
// (a * (256 - f) + b * f + 128) >> 8 on the 16-bit lanes of a and b.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i f, __m256i inverse) {
  // Lanes hold 0..255 and the two weights sum to 256, so the sum is at most 255 * 256 + 128 =
  // 65408. That fits an unsigned 16-bit lane, and the logical shift reads it as unsigned.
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
  // even keeps the low byte of each 16-bit half, which splits a pixel into channels 0 and 2. full
  // is 256 in both halves and gives the inverse weights.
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
    // This is 256 - f in each half; f = 0 gives 256, which lets the lerp pass a pixel through
    // unchanged.
    const __m256i ifx2 = _mm256_sub_epi16(full, fx2), ify2 = _mm256_sub_epi16(full, fy2);
    // Bytes 0 and 2, then bytes 1 and 3, as 16-bit lanes.
    const __m256i te = Lerp16(_mm256_and_si256(p00, even), _mm256_and_si256(p01, even), fx2, ifx2);
    const __m256i be = Lerp16(_mm256_and_si256(p10, even), _mm256_and_si256(p11, even), fx2, ifx2);
    // Shifting by 8 brings channels 1 and 3 under the same mask.
    const __m256i to = Lerp16(_mm256_and_si256(_mm256_srli_epi32(p00, 8), even),
                              _mm256_and_si256(_mm256_srli_epi32(p01, 8), even), fx2, ifx2);
    const __m256i bo = Lerp16(_mm256_and_si256(_mm256_srli_epi32(p10, 8), even),
                              _mm256_and_si256(_mm256_srli_epi32(p11, 8), even), fx2, ifx2);
    // The vertical pass works on the rounded horizontal results, as the scalar kernel does, so
    // both give the same bytes.
    const __m256i re = Lerp16(te, be, fy2, ify2), ro = Lerp16(to, bo, fy2, ify2);
    // ro's channels move back up one byte and fill the gaps between re's channels 0 and 2.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_or_si256(re, _mm256_slli_epi32(ro, 8)));
  }
  if (i < count) WarpLinearScalar(s, pu + i, pv + i, count - i, out + 4 * i);
}

using warp_avx2::LoadPair;
using warp_avx2::LoadWeights;
using warp_avx2::TapPairs;

// Two destination pixels at a time, one in each 128-bit lane: per source row the four taps
// of every channel are weighted with pmaddwd, rounded to whole levels, then the four rows
// are weighted the same way; the reference's rounding, step by step.
void WarpCubicAvx2(const TWarpSource& s, const int32_t* pu, const int32_t* pv, int32_t count, uint8_t* out) {
  if (s.Channels != 4) return WarpCubicScalar(s, pu, pv, count, out);
  const TCubicWeights* table = WarpCubicTable();
  const __m256i taps01 = TapPairs(0), taps23 = TapPairs(2);
  // Half of Q12, added before each shift by 12 so that it rounds to the nearest level.
  const __m256i round = _mm256_set1_epi32(1 << 11);
  // Where a pixel's 4 x 4 taps are read: in the source, or, for a pixel whose taps reach
  // past the readable area, in a block of edge-repeated copies.
  struct TTaps {
    const uint8_t* Rows;
    intptr_t Stride;
  };
  // There is one block per pixel of the pair, since both pixels may reach past an edge in the same
  // step.
  alignas(16) uint32_t edgeBlocks[2][16];
  const auto tapsOf = [&](int32_t i, uint32_t* block) {
    const int32_t ix = pu[i] >> 8, iy = pv[i] >> 8;
    // When all sixteen taps lie inside the readable area, they are read in place with the source
    // stride.
    if (ix - 1 >= s.Left && ix + 2 < s.Right && iy - 1 >= s.Top && iy + 2 < s.Bottom)
      return TTaps{s.Data + (iy - 1) * s.Stride + static_cast<intptr_t>(ix - 1) * 4, s.Stride};
    for (int j = 0; j < 4; ++j) {
      const uint8_t* row = s.Data + std::clamp(iy - 1 + j, s.Top, s.Bottom - 1) * s.Stride;
      // Otherwise each tap is clamped into the area and copied, and the block is read with a
      // 16-byte stride, four pixels per row.
      for (int k = 0; k < 4; ++k) std::memcpy(&block[4 * j + k], row + std::clamp(ix - 1 + k, s.Left, s.Right - 1) * 4, 4);
    }
    return TTaps{reinterpret_cast<const uint8_t*>(block), 16};
  };
  for (int32_t i = 0; i < count; i += 2) {
    // An odd last pixel is computed twice in the pair and written once.
    const int32_t k = i + 1 < count ? i + 1 : i;
    const TTaps a = tapsOf(i, edgeBlocks[0]), b = tapsOf(k, edgeBlocks[1]);
    const __m256i wx = LoadWeights(table[pu[i] & 255], table[pu[k] & 255]);
    // Shuffles 0x00 and 0x55 repeat the first and the second 32-bit element of each 128-bit lane
    // across that lane, so each half's pmaddwd uses its own weight pairs.
    const __m256i wx01 = _mm256_shuffle_epi32(wx, 0x00), wx23 = _mm256_shuffle_epi32(wx, 0x55);
    // Row weights widened to 32 bits: each lane holds the four of its own pixel.
    const __m256i wy = _mm256_cvtepi16_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table[pv[i] & 255])),
                                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table[pv[k] & 255]))));
    // One source row: the four taps of each channel weighted and rounded to whole levels.
    const auto row = [&](int j) {
      const __m256i rows = LoadPair(a.Rows + j * a.Stride, b.Rows + j * b.Stride);
      // Two pmaddwd steps add taps 0 and 1 and taps 2 and 3 of each channel into 32-bit lanes,
      // giving the scalar kernel's unrounded row sum h.
      const __m256i h = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(rows, taps01), wx01),
                                         _mm256_madd_epi16(_mm256_shuffle_epi8(rows, taps23), wx23));
      // The shift is arithmetic, like the scalar h >> 12, so a negative overshoot floors the same
      // way.
      return _mm256_srai_epi32(_mm256_add_epi32(h, round), 12);
    };
    // The row below the taps is the one the next destination row reads first: fetch it now.
    _mm_prefetch(reinterpret_cast<const char*>(a.Rows + 4 * a.Stride), _MM_HINT_T0);
    // Row j is weighted by the j-th 32-bit element of wy in its own lane, starting from the same
    // rounding term as the scalar sum.
    __m256i sum = _mm256_add_epi32(round, _mm256_mullo_epi32(row(0), _mm256_shuffle_epi32(wy, 0x00)));
    sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(row(1), _mm256_shuffle_epi32(wy, 0x55)));
    sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(row(2), _mm256_shuffle_epi32(wy, 0xAA)));
    sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(row(3), _mm256_shuffle_epi32(wy, 0xFF)));
    const __m256i v = _mm256_srai_epi32(sum, 12);
    // Saturating to 16 bits and then to 8 bits clamps to 0..255, as the scalar clamp does. Each
    // pixel's four bytes end up in the low 32 bits of its 128-bit lane.
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(v, v), _mm256_packs_epi32(v, v));
    const int32_t pa = _mm256_cvtsi256_si32(bytes);
    std::memcpy(out + 4 * i, &pa, 4);
    if (k != i) {
      // The upper lane holds pixel k, which is written only when it differs from pixel i.
      const int32_t pb = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
      std::memcpy(out + 4 * k, &pb, 4);
    }
  }
}

}  // namespace capyra
