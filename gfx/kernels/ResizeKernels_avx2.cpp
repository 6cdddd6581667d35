// AVX2 row kernels of the resampler; called only after a run-time processor check.
#include <immintrin.h>

#include <cstring>
#include <vector>

#include "gfx/kernels/ResizeKernels.h"
#include "gfx/kernels/VectorAvx2.h"

namespace capyra {

namespace {
#include "gfx/kernels/ResizeVector.inl"

inline int64_t Load64(const void* p) {
  int64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
}  // namespace

void HorizontalRowAvx2(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& t, int16_t* out) {
  if (channels != 3 && channels != 4) return HorizontalRowScalar(seg, segStart, channels, t, out);
  const int32_t taps = t.Taps;
  const int32_t* start = t.Start.data();
  const int16_t* weights = t.Weights.data();
  const __m128i bias = _mm_set1_epi32(128);
  // Gathers the channels of two neighbouring pixels side by side: a0 b0 a1 b1 ...
  const __m128i pairC4 = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i pairC3 = _mm_setr_epi8(0, 3, 1, 4, 2, 5, 3, 6, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i pair = channels == 4 ? pairC4 : pairC3;
  const __m256i pair2 = _mm256_broadcastsi128_si256(pair);
  const __m256i bias2 = _mm256_set1_epi32(128);
  int32_t i = 0;
  // Four destination pixels per step. Each 128-bit lane reads 16 bytes from the first
  // source pixel of one destination pixel's tap pair and spreads the pair's channels to
  // 16-bit lanes (a0 b0 a1 b1 ...; the shuffle's zero bytes widen them).
  const __m256i spreadC4 = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4, -1, 1, -1,
                                            5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  const __m256i spreadC3 = _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1, 0, -1, 3, -1, 1,
                                            -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
  const __m256i spread = channels == 4 ? spreadC4 : spreadC3;
  const int32_t pairs = taps / 2;
  const int32_t* spreadWeights = t.SpreadWeights.data();
  const size_t pairStride = static_cast<size_t>(t.Count) * 4;
  // Compacts two pixels of four 16-bit lanes to two of three (the C3 store).
  const __m256i packC3 = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 8, 9,
                                          10, 11, 12, 13, -1, -1, -1, -1);
  const bool haveOffsets = segStart == t.MinIndex && static_cast<int32_t>(t.ByteOffsets.size()) == t.Count;
  const int32_t* offsets = t.ByteOffsets.data();
  for (; haveOffsets && i + 4 <= t.Count; i += 4) {
    const uint8_t* p0 = seg + offsets[i];
    const uint8_t* p1 = seg + offsets[i + 1];
    const uint8_t* p2 = seg + offsets[i + 2];
    const uint8_t* p3 = seg + offsets[i + 3];
    const int32_t* pw = spreadWeights + static_cast<size_t>(i) * 4;
    __m256i acc01 = bias2, acc23 = bias2;
    for (int32_t k = 0; k < pairs; ++k, pw += pairStride) {
      const int32_t off = 2 * k * channels;
      const __m256i x01 = _mm256_shuffle_epi8(
          _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p1 + off), reinterpret_cast<const __m128i*>(p0 + off)),
          spread);
      const __m256i x23 = _mm256_shuffle_epi8(
          _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p3 + off), reinterpret_cast<const __m128i*>(p2 + off)),
          spread);
      acc01 = _mm256_add_epi32(acc01, _mm256_madd_epi16(x01, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pw))));
      acc23 = _mm256_add_epi32(acc23, _mm256_madd_epi16(x23, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pw + 8))));
    }
    // After packing the 64-bit quarters hold pixels 0, 2, 1, 3: put them in order.
    const __m256i v = _mm256_permute4x64_epi64(
        _mm256_packs_epi32(_mm256_srai_epi32(acc01, 8), _mm256_srai_epi32(acc23, 8)), 0xD8);
    if (channels == 4) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), v);
    } else {
      // Twelve useful bytes per lane; each store's last four are overwritten next.
      const __m256i c = _mm256_shuffle_epi8(v, packC3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), _mm256_castsi256_si128(c));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i + 2) * 3), _mm256_extracti128_si256(c, 1));
    }
  }
  // Two destination pixels per step, one in each 128-bit half.
  for (; i + 2 <= t.Count; i += 2) {
    const uint8_t* p = seg + static_cast<intptr_t>(start[i] - segStart) * channels;
    const uint8_t* q = seg + static_cast<intptr_t>(start[i + 1] - segStart) * channels;
    const int16_t* w = weights + static_cast<size_t>(i) * taps;
    __m256i acc = bias2;
    for (int32_t k = 0; k < taps; k += 2) {
      const __m128i pp = _mm_cvtsi64_si128(Load64(p + k * channels));
      const __m128i qq = _mm_cvtsi64_si128(Load64(q + k * channels));
      const __m256i px = _mm256_shuffle_epi8(_mm256_setr_m128i(pp, qq), pair2);
      const __m256i wide = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm256_castsi256_si128(px),
                                                                    _mm256_extracti128_si256(px, 1)));
      const __m256i ww = _mm256_setr_m128i(_mm_set1_epi32(Load32(w + k)), _mm_set1_epi32(Load32(w + taps + k)));
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(wide, ww));
    }
    acc = _mm256_srai_epi32(acc, 8);
    const __m128i lo = _mm_packs_epi32(_mm256_castsi256_si128(acc), _mm256_castsi256_si128(acc));
    const __m128i hi = _mm_packs_epi32(_mm256_extracti128_si256(acc, 1), _mm256_extracti128_si256(acc, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * channels), lo);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (i + 1) * channels), hi);
  }
  for (; i < t.Count; ++i) {
    const uint8_t* p = seg + static_cast<intptr_t>(start[i] - segStart) * channels;
    const int16_t* w = weights + static_cast<size_t>(i) * taps;
    __m128i acc = bias;
    for (int32_t k = 0; k < taps; k += 2) {
      const __m128i px = _mm_shuffle_epi8(_mm_cvtsi64_si128(Load64(p + k * channels)), pair);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_cvtepu8_epi16(px), _mm_set1_epi32(Load32(w + k))));
    }
    acc = _mm_srai_epi32(acc, 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * channels), _mm_packs_epi32(acc, acc));
  }
}

void NearestRowAvx2(const uint8_t* row, const int32_t* offsets, int32_t count, int32_t channels, uint8_t* out,
                    bool wide) {
  const int* base = reinterpret_cast<const int*>(row);
  int32_t i = 0;
  if (channels == 4) {
    for (; i + 8 <= count; i += 8) {
      const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_i32gather_epi32(base, idx, 1));
    }
  } else if (channels == 3 && wide) {
    // Eight pixels gathered as four bytes each, compacted to 24 bytes; the second store
    // runs four bytes into the next group, which is written after it.
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                          10, 12, 13, 14, -1, -1, -1, -1);
    for (; i + 10 <= count; i += 8) {
      const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + i));
      const __m256i px = _mm256_shuffle_epi8(_mm256_i32gather_epi32(base, idx, 1), pack);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm256_castsi256_si128(px));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i + 12), _mm256_extracti128_si256(px, 1));
    }
  }
  if (i < count) NearestRowScalar(row, offsets + i, count - i, channels, out + channels * i, wide);
}

void VerticalRowAvx2(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out) {
  VerticalRowVec<TVecAvx2>(rows, weights, taps, n, out, VerticalRowSse2);
}

}  // namespace capyra
