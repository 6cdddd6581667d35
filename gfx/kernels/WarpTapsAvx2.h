#pragma once
// Loads and byte orders the AVX2 cubic warp kernels share (the 2-D kernel and the two
// passes). Included only by files compiled for AVX2.
#include <immintrin.h>

#include <cstdint>

namespace capyra::warp_avx2 {

// Byte orders that turn four source pixels (16 bytes per 128-bit lane) into 16-bit pairs
// of taps: (tap 0, tap 1) for each channel, and (tap 2, tap 3), zero-extended.
inline __m256i TapPairs(int first) {
  alignas(16) int8_t m[16];
  for (int c = 0; c < 4; ++c) {
    m[4 * c + 0] = static_cast<int8_t>(4 * first + c);
    m[4 * c + 1] = -1;
    m[4 * c + 2] = static_cast<int8_t>(4 * (first + 1) + c);
    m[4 * c + 3] = -1;
  }
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(m)));
}

// Sixteen bytes from A into the low lane and sixteen from B into the high one.
inline __m256i LoadPair(const void* a, const void* b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(a))),
                                 _mm_loadu_si128(static_cast<const __m128i*>(b)), 1);
}

// Four 16-bit weights from A into the low lane and four from B into the high one.
inline __m256i LoadWeights(const int16_t* a, const int16_t* b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), 1);
}

}  // namespace capyra::warp_avx2
