// AVX2 PNG row filters; called only after a run-time processor check.
#include "gfx/kernels/VectorAvx2.h"
#include "output/PngFilterKernels.h"

#include <cstddef>

namespace capyra {

namespace {
#include "output/PngFilterVector.inl"
}  // namespace

void PngSamplesAvx2(const uint8_t* src, int32_t pixelSize, int32_t count, uint8_t* dst) {
  // Four pixels per shuffle; the four bytes stored after them are rewritten by the next
  // four, and the last few pixels are left to the scalar loop so that nothing is written
  // past the row.
  const __m128i order = pixelSize == 4 ? _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1)
                                       : _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, -1, -1, -1, -1);
  const int32_t lastStart = count * 3 - 16;
  int32_t x = 0;
  for (; x * 3 <= lastStart; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + static_cast<ptrdiff_t>(x) * pixelSize));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + static_cast<ptrdiff_t>(x) * 3), _mm_shuffle_epi8(v, order));
  }
  PngSamplesScalar(src + static_cast<ptrdiff_t>(x) * pixelSize, pixelSize, count - x, dst + static_cast<ptrdiff_t>(x) * 3);
}

void PngFilterCostsAvx2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint64_t costs[kPngFilterCount]) {
  PngFilterCostsVec<TVecAvx2>(cur, prev, n, bpp, costs, PngFilterCostsSse2);
}

void PngFilterApplyAvx2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter, uint8_t* out) {
  PngFilterApplyVec<TVecAvx2>(cur, prev, n, bpp, filter, out, PngFilterApplySse2);
}

}  // namespace capyra
