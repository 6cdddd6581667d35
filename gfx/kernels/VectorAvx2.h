#pragma once
// The AVX2 register and the operations the vector kernels are written in (see
// gfx/kernels/PrimsVector.inl and the other *Vector.inl files). Include only from *_avx2.cpp
// files; the unnamed namespace keeps these inline functions out of every other file.
#include <immintrin.h>

#include <cstdint>

namespace capyra {
namespace {

struct TVecAvx2 {
  using R = __m256i;
  static constexpr int kBytes = 32;
  static R Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void Store(void* p, R v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static R Zero() { return _mm256_setzero_si256(); }
  static R Set1x32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
  static R Set1x16(uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
  static R Set4x16(const uint16_t w[4]) {
    const int64_t q =
        static_cast<int64_t>(uint64_t{w[0]} | uint64_t{w[1]} << 16 | uint64_t{w[2]} << 32 | uint64_t{w[3]} << 48);
    return _mm256_set1_epi64x(q);
  }
  static R UnpackLo8(R a, R b) { return _mm256_unpacklo_epi8(a, b); }
  static R UnpackHi8(R a, R b) { return _mm256_unpackhi_epi8(a, b); }
  static R Pack16(R a, R b) { return _mm256_packus_epi16(a, b); }
  static R Mul16(R a, R b) { return _mm256_mullo_epi16(a, b); }
  static R MulHi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
  static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
  static R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
  static R Add8(R a, R b) { return _mm256_add_epi8(a, b); }
  template <int n>
  static R Shr16(R a) {
    return _mm256_srli_epi16(a, n);
  }
  template <int n>
  static R Shl16(R a) {
    return _mm256_slli_epi16(a, n);
  }
  static R Shr16Var(R a, int n) { return _mm256_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static R Or(R a, R b) { return _mm256_or_si256(a, b); }
  static R And(R a, R b) { return _mm256_and_si256(a, b); }
  static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
  static R AddSat8(R a, R b) { return _mm256_adds_epu8(a, b); }
  static R SubSat8(R a, R b) { return _mm256_subs_epu8(a, b); }
  static R SubSat16(R a, R b) { return _mm256_subs_epu16(a, b); }
  static R Min16(R a, R b) { return _mm256_min_epi16(a, b); }
  static R AlphaLanes16(R a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
  static bool AllZero(R a) { return _mm256_testz_si256(a, a) != 0; }
  static bool AllEqual32(R a, R b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
  // Wider arithmetic for the resampling and box kernels.
  static R CmpEq16(R a, R b) { return _mm256_cmpeq_epi16(a, b); }
  static R UnpackLo16(R a, R b) { return _mm256_unpacklo_epi16(a, b); }
  static R UnpackHi16(R a, R b) { return _mm256_unpackhi_epi16(a, b); }
  static R MulAdd16(R a, R b) { return _mm256_madd_epi16(a, b); }
  static R Add32(R a, R b) { return _mm256_add_epi32(a, b); }
  template <int n>
  static R Sar32(R a) {
    return _mm256_srai_epi32(a, n);
  }
  static R PackSigned32(R a, R b) { return _mm256_packs_epi32(a, b); }
  // Sixteen-bit lanes of lo then hi, saturated to bytes, in memory order (the pack works
  // within 128-bit halves, so the quarters are put back in order).
  static R PackBytesInOrder(R lo, R hi) { return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8); }
  // kBytes / 2 bytes at p, widened to 16-bit lanes in memory order.
  static R LoadWidened8(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  // Byte arithmetic and sums for the PNG row filters.
  static R Sub8(R a, R b) { return _mm256_sub_epi8(a, b); }
  static R AvgUp8(R a, R b) { return _mm256_avg_epu8(a, b); }
  static R Min8(R a, R b) { return _mm256_min_epu8(a, b); }
  static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
  static R Set1x8(uint8_t v) { return _mm256_set1_epi8(static_cast<char>(v)); }
  static R Max16(R a, R b) { return _mm256_max_epi16(a, b); }
  static R CmpGt16(R a, R b) { return _mm256_cmpgt_epi16(a, b); }
  static R PackSigned16(R a, R b) { return _mm256_packs_epi16(a, b); }
  // Sums of each eight bytes into 64-bit lanes.
  static R SumBytes64(R a) { return _mm256_sad_epu8(a, _mm256_setzero_si256()); }
  static R Add64(R a, R b) { return _mm256_add_epi64(a, b); }
  static uint64_t SumLanes64(R a) {
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), a);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
  }
};

}  // namespace
}  // namespace capyra
