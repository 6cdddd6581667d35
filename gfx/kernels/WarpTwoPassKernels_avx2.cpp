// AVX2 kernels of the two-pass cubic warp (32-bit pixels); called only after a run-time
// processor check.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <climits>

#include "gfx/kernels/WarpTwoPassKernels.h"
#include "gfx/kernels/WarpTapsAvx2.h"

namespace capyra {

using warp_avx2::LoadPair;
using warp_avx2::LoadWeights;
using warp_avx2::TapPairs;

namespace {

// The four column weights of each fraction spread over five rows, starting at the first
// row (shift 0) or the second (shift 1): four neighbouring pixels whose tap rows differ by
// one share five row loads, each weighting only its own four.
struct TFiveRowWeights {
  alignas(16) std::array<std::array<std::array<int16_t, 8>, 2>, 256> W{};
};
const TFiveRowWeights& FiveRowWeights() {
  static const TFiveRowWeights table = [] {
    TFiveRowWeights t;
    const TCubicWeights* cubic = WarpCubicTable();
    for (int f = 0; f < 256; ++f)
      for (int shift = 0; shift < 2; ++shift)
        for (int j = 0; j < 4; ++j) t.W[f][shift][j + shift] = cubic[f][j];
    return t;
  }();
  return table;
}
// The rows as seen from pixel i on.
inline TWarpPassRows From(const TWarpPassRows& rows, int32_t i) {
  TWarpPassRows r = rows;
  r.Column += i;
  return r;
}
}  // namespace

// A line a time, as two vectors of eight.
void WarpLineAvx2(const int32_t* at, const int32_t* step, int32_t count, int32_t* out) {
  static_assert(kWarpLinePixels == 16);
  const __m256i lo = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), hi = _mm256_add_epi32(lo, _mm256_set1_epi32(8));
  int32_t i = 0;
  for (int32_t k = 0; i + kWarpLinePixels <= count; ++k, i += kWarpLinePixels) {
    const __m256i a = _mm256_set1_epi32(at[k]), d = _mm256_set1_epi32(step[k]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_srai_epi32(_mm256_add_epi32(a, _mm256_mullo_epi32(d, lo)), 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_srai_epi32(_mm256_add_epi32(a, _mm256_mullo_epi32(d, hi)), 8));
  }
  if (i < count) WarpLineScalar(at + i / kWarpLinePixels, step + i / kWarpLinePixels, count - i, out + i);
}

// Four pixels at a time as two pairs, one pixel of each pair in each 128-bit lane; pairs
// (0, 2) and (1, 3) so that packing the two puts the pixels in order.
void WarpRowPassAvx2(const TWarpSource& s, int32_t row, const int32_t* pu, int32_t count, int16_t* out) {
  if (s.Channels != 4) return WarpRowPassScalar(s, row, pu, count, out);
  const TCubicWeights* table = WarpCubicTable();
  const __m256i taps01 = TapPairs(0), taps23 = TapPairs(2);
  const __m256i round = _mm256_set1_epi32(1 << 11);
  const uint8_t* line = s.Data + std::clamp(row, s.Top, s.Bottom - 1) * s.Stride;
  const auto pair = [&](int32_t a, int32_t b) {
    const __m256i px = LoadPair(line + static_cast<intptr_t>((pu[a] >> 8) - 1) * 4, line + static_cast<intptr_t>((pu[b] >> 8) - 1) * 4);
    const __m256i w = LoadWeights(table[pu[a] & 255], table[pu[b] & 255]);
    const __m256i h = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(px, taps01), _mm256_shuffle_epi32(w, 0x00)),
                                       _mm256_madd_epi16(_mm256_shuffle_epi8(px, taps23), _mm256_shuffle_epi32(w, 0x55)));
    return _mm256_srai_epi32(_mm256_add_epi32(h, round), 12);
  };
  int32_t i = 0;
  // A row whose taps all lie inside the source (the usual one) skips the check per group.
  const int32_t whole = count & ~7;
  __m256i lo8 = _mm256_set1_epi32(INT32_MAX), hi8 = _mm256_set1_epi32(INT32_MIN);
  for (int32_t k = 0; k < whole; k += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pu + k));
    lo8 = _mm256_min_epi32(lo8, v);
    hi8 = _mm256_max_epi32(hi8, v);
  }
  alignas(32) int32_t los[8], his[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(los), lo8);
  _mm256_store_si256(reinterpret_cast<__m256i*>(his), hi8);
  if (whole > 0 && (*std::min_element(los, los + 8) >> 8) - 1 >= s.Left && (*std::max_element(his, his + 8) >> 8) + 2 < s.Right) {
    // The places of eight pixels' taps and weights by vector arithmetic, read back one by one.
    const uint8_t* weights = reinterpret_cast<const uint8_t*>(table);
    static_assert(sizeof(TCubicWeights) == 8);
    const __m256i fraction = _mm256_set1_epi32(255), back = _mm256_set1_epi32(4);
    alignas(32) int32_t tap[8], weight[8];
    const auto placed = [&](int a, int b) {
      const __m256i px = LoadPair(line + tap[a], line + tap[b]);
      const __m256i w = LoadWeights(reinterpret_cast<const int16_t*>(weights + weight[a]), reinterpret_cast<const int16_t*>(weights + weight[b]));
      const __m256i h = _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(px, taps01), _mm256_shuffle_epi32(w, 0x00)),
                                         _mm256_madd_epi16(_mm256_shuffle_epi8(px, taps23), _mm256_shuffle_epi32(w, 0x55)));
      return _mm256_srai_epi32(_mm256_add_epi32(h, round), 12);
    };
    for (; i < whole; i += 8) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pu + i));
      // The first tap's byte (pixel floor(pu / 256) - 1) and the weights' byte (fraction * 8).
      _mm256_store_si256(reinterpret_cast<__m256i*>(tap), _mm256_sub_epi32(_mm256_slli_epi32(_mm256_srai_epi32(p, 8), 2), back));
      _mm256_store_si256(reinterpret_cast<__m256i*>(weight), _mm256_slli_epi32(_mm256_and_si256(p, fraction), 3));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_packs_epi32(placed(0, 2), placed(1, 3)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 16), _mm256_packs_epi32(placed(4, 6), placed(5, 7)));
    }
  }
  for (; i + 4 <= count; i += 4) {
    const int32_t lo = std::min(std::min(pu[i], pu[i + 1]), std::min(pu[i + 2], pu[i + 3])) >> 8;
    const int32_t hi = std::max(std::max(pu[i], pu[i + 1]), std::max(pu[i + 2], pu[i + 3])) >> 8;
    if (lo - 1 < s.Left || hi + 2 >= s.Right) {
      WarpRowPassScalar(s, row, pu + i, 4, out + 4 * i);
      continue;
    }
    const __m256i v = _mm256_packs_epi32(pair(i, i + 2), pair(i + 1, i + 3));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), v);
  }
  if (i < count) WarpRowPassScalar(s, row, pu + i, count - i, out + 4 * i);
}

namespace {

// Four pixels from pixel i on: their tap rows start at b - 1 or b (the rotation moves them
// by less than a row over four pixels), so five row loads serve all four; a group that
// spans more falls back to the reference.
void ColumnPassFour(const TFiveRowWeights& table, const TWarpPassRows& rows, const int32_t* pv, int32_t i, uint8_t* out) {
  const auto& weights = table.W;
  const __m256i round = _mm256_set1_epi32(1 << 11), zero = _mm256_setzero_si256();
  const int32_t y[4] = {pv[i] >> 8, pv[i + 1] >> 8, pv[i + 2] >> 8, pv[i + 3] >> 8};
  const int32_t b = std::min(std::min(y[0], y[1]), std::min(y[2], y[3]));
  if (std::max(std::max(y[0], y[1]), std::max(y[2], y[3])) - b > 1) {
    WarpColumnPassScalar(From(rows, i), pv + i, 4, 4, out + 4 * i);
    return;
  }
  const intptr_t column = static_cast<intptr_t>(rows.Column + i) * 4;
  const auto load = [&](int j) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows.Rows[b - 1 + j - rows.RowLo] + column));
  };
  const __m256i r0 = load(0), r1 = load(1), r2 = load(2), r3 = load(3), r4 = load(4);
  const auto w = [&](int k) { return weights[pv[i + k] & 255][y[k] - b].data(); };
  // Pixels 0 and 2 in the low halves of the row pairs, 1 and 3 in the high halves.
  const __m256i wlo = LoadPair(w(0), w(2)), whi = LoadPair(w(1), w(3));
  const auto column4 = [&](__m256i p01, __m256i p23, __m256i p4, __m256i wt) {
    __m256i sum = _mm256_add_epi32(round, _mm256_madd_epi16(p01, _mm256_shuffle_epi32(wt, 0x00)));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(p23, _mm256_shuffle_epi32(wt, 0x55)));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(p4, _mm256_shuffle_epi32(wt, 0xAA)));
    return _mm256_srai_epi32(sum, 12);
  };
  const __m256i lo = column4(_mm256_unpacklo_epi16(r0, r1), _mm256_unpacklo_epi16(r2, r3), _mm256_unpacklo_epi16(r4, zero), wlo);
  const __m256i hi = column4(_mm256_unpackhi_epi16(r0, r1), _mm256_unpackhi_epi16(r2, r3), _mm256_unpackhi_epi16(r4, zero), whi);
  const __m256i words = _mm256_packs_epi32(lo, hi);
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm256_castsi256_si128(bytes));
}

}  // namespace

// Eight pixels at a time when their tap rows all start at b - 1 or b (at the breathing's
// turn they do): the five rows' pointers, the check and the weights' places are found
// once for the eight, the places with vector arithmetic, and the eight are packed and
// stored at once; other groups go four at a time.
void WarpColumnPassAvx2(const TWarpPassRows& rows, const int32_t* pv, int32_t count, int32_t channels, uint8_t* out) {
  if (channels != 4) return WarpColumnPassScalar(rows, pv, count, channels, out);
  const TFiveRowWeights& table = FiveRowWeights();
  const uint8_t* weights = reinterpret_cast<const uint8_t*>(table.W.data());
  static_assert(sizeof(TFiveRowWeights::W[0]) == 32 && sizeof(TFiveRowWeights::W[0][0]) == 16);
  const __m256i round = _mm256_set1_epi32(1 << 11), zero = _mm256_setzero_si256();
  const __m256i one = _mm256_set1_epi32(1), fraction = _mm256_set1_epi32(255);
  alignas(32) int32_t place[8];
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pv + i));
    const int32_t b = std::min(pv[i] >> 8, pv[i + 7] >> 8);
    const __m256i shift = _mm256_sub_epi32(_mm256_srai_epi32(p, 8), _mm256_set1_epi32(b));
    // Every shift 0 or 1 (as unsigned numbers, so a row above b fails too).
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_min_epu32(shift, one), shift)) != -1) {
      ColumnPassFour(table, rows, pv, i, out);
      ColumnPassFour(table, rows, pv, i + 4, out);
      continue;
    }
    // Byte offsets of each pixel's weights: fraction * 32 + shift * 16.
    const __m256i at = _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(p, fraction), 5), _mm256_slli_epi32(shift, 4));
    _mm256_store_si256(reinterpret_cast<__m256i*>(place), at);
    const intptr_t column = static_cast<intptr_t>(rows.Column + i) * 4;
    const int16_t* const* tapRows = rows.Rows + (b - 1 - rows.RowLo);
    const int16_t* r[5] = {tapRows[0] + column, tapRows[1] + column, tapRows[2] + column, tapRows[3] + column, tapRows[4] + column};
    const auto half = [&](int h) {
      const auto load = [&](int j) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r[j] + 16 * h)); };
      const __m256i r0 = load(0), r1 = load(1), r2 = load(2), r3 = load(3), r4 = load(4);
      const auto w = [&](int k) { return weights + place[4 * h + k]; };
      // Pixels 0 and 2 of the half in the low halves of the row pairs, 1 and 3 in the high halves.
      const __m256i wlo = LoadPair(w(0), w(2)), whi = LoadPair(w(1), w(3));
      const auto column4 = [&](__m256i p01, __m256i p23, __m256i p4, __m256i wt) {
        __m256i sum = _mm256_add_epi32(round, _mm256_madd_epi16(p01, _mm256_shuffle_epi32(wt, 0x00)));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(p23, _mm256_shuffle_epi32(wt, 0x55)));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(p4, _mm256_shuffle_epi32(wt, 0xAA)));
        return _mm256_srai_epi32(sum, 12);
      };
      const __m256i lo = column4(_mm256_unpacklo_epi16(r0, r1), _mm256_unpacklo_epi16(r2, r3), _mm256_unpacklo_epi16(r4, zero), wlo);
      const __m256i hi = column4(_mm256_unpackhi_epi16(r0, r1), _mm256_unpackhi_epi16(r2, r3), _mm256_unpackhi_epi16(r4, zero), whi);
      return _mm256_packs_epi32(lo, hi);  // pixels 0, 1 | 2, 3
    };
    const __m256i first = half(0), second = half(1);
    // Bytes of pixels 0 1 4 5 | 2 3 6 7, put in order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), bytes);
  }
  for (; i + 4 <= count; i += 4) ColumnPassFour(table, rows, pv, i, out);
  if (i < count) WarpColumnPassScalar(From(rows, i), pv + i, count - i, channels, out + 4 * i);
}

}  // namespace capyra
