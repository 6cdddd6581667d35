#pragma once
// The SSE2 register and the operations the vector kernels are written in (see
// gfx/kernels/PrimsVector.inl and the other *Vector.inl files). Include only from files compiled
// for SSE2 alone: it sits in an unnamed namespace so that no inline function compiled
// here can be merged with one compiled for a wider instruction set.
#include <emmintrin.h>

#include <cstdint>

namespace capyra {
namespace {

struct TVecSse2 {
  using R = __m128i;
  static constexpr int kBytes = 16;
  static R Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void Store(void* p, R v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static R Zero() { return _mm_setzero_si128(); }
  static R Set1x32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
  static R Set1x16(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
  static R Set4x16(const uint16_t w[4]) {
    return _mm_setr_epi16(static_cast<short>(w[0]), static_cast<short>(w[1]), static_cast<short>(w[2]),
                          static_cast<short>(w[3]), static_cast<short>(w[0]), static_cast<short>(w[1]),
                          static_cast<short>(w[2]), static_cast<short>(w[3]));
  }
  static R UnpackLo8(R a, R b) { return _mm_unpacklo_epi8(a, b); }
  static R UnpackHi8(R a, R b) { return _mm_unpackhi_epi8(a, b); }
  static R Pack16(R a, R b) { return _mm_packus_epi16(a, b); }
  static R Mul16(R a, R b) { return _mm_mullo_epi16(a, b); }
  static R MulHi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
  static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
  static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
  static R Add8(R a, R b) { return _mm_add_epi8(a, b); }
  template <int n>
  static R Shr16(R a) {
    return _mm_srli_epi16(a, n);
  }
  template <int n>
  static R Shl16(R a) {
    return _mm_slli_epi16(a, n);
  }
  static R Shr16Var(R a, int n) { return _mm_srl_epi16(a, _mm_cvtsi32_si128(n)); }
  static R Or(R a, R b) { return _mm_or_si128(a, b); }
  static R And(R a, R b) { return _mm_and_si128(a, b); }
  static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
  static R AddSat8(R a, R b) { return _mm_adds_epu8(a, b); }
  static R SubSat8(R a, R b) { return _mm_subs_epu8(a, b); }
  static R SubSat16(R a, R b) { return _mm_subs_epu16(a, b); }
  static R Min16(R a, R b) { return _mm_min_epi16(a, b); }
  static R AlphaLanes16(R a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
  static bool AllZero(R a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }
  static bool AllEqual32(R a, R b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF; }
  // Wider arithmetic for the resampling and box kernels.
  static R CmpEq16(R a, R b) { return _mm_cmpeq_epi16(a, b); }
  static R UnpackLo16(R a, R b) { return _mm_unpacklo_epi16(a, b); }
  static R UnpackHi16(R a, R b) { return _mm_unpackhi_epi16(a, b); }
  static R MulAdd16(R a, R b) { return _mm_madd_epi16(a, b); }
  static R Add32(R a, R b) { return _mm_add_epi32(a, b); }
  template <int n>
  static R Sar32(R a) {
    return _mm_srai_epi32(a, n);
  }
  static R PackSigned32(R a, R b) { return _mm_packs_epi32(a, b); }
  // Sixteen-bit lanes of lo then hi, saturated to bytes, in memory order.
  static R PackBytesInOrder(R lo, R hi) { return _mm_packus_epi16(lo, hi); }
  // kBytes / 2 bytes at p, widened to 16-bit lanes in memory order.
  static R LoadWidened8(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
  // Byte arithmetic and sums for the PNG row filters.
  static R Sub8(R a, R b) { return _mm_sub_epi8(a, b); }
  static R AvgUp8(R a, R b) { return _mm_avg_epu8(a, b); }
  static R Min8(R a, R b) { return _mm_min_epu8(a, b); }
  static R Xor(R a, R b) { return _mm_xor_si128(a, b); }
  static R Set1x8(uint8_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
  static R Max16(R a, R b) { return _mm_max_epi16(a, b); }
  static R CmpGt16(R a, R b) { return _mm_cmpgt_epi16(a, b); }
  static R PackSigned16(R a, R b) { return _mm_packs_epi16(a, b); }
  // Sums of each eight bytes into 64-bit lanes.
  static R SumBytes64(R a) { return _mm_sad_epu8(a, _mm_setzero_si128()); }
  static R Add64(R a, R b) { return _mm_add_epi64(a, b); }
  static uint64_t SumLanes64(R a) {
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), a);
    return lanes[0] + lanes[1];
  }
};

}  // namespace
}  // namespace capyra
