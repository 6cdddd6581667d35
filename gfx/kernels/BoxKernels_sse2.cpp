// SSE2 box-filter kernels (x86-64 baseline).
#include "gfx/kernels/BoxKernels.h"
#include "gfx/kernels/VectorSse2.h"

namespace capyra {

namespace {
#include "gfx/kernels/BoxVector.inl"

// The last few columns, one at a time.
void WindowMeansTail(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) {
    uint32_t sum = 0;
    for (int32_t k = 0; k < taps; ++k) sum += col[i + k * step];
    out[i] = MeanOf(sum, d.Divisor);
  }
}
}  // namespace

void ColumnUpdateSse2(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n) {
  ColumnUpdateVec<TVecSse2>(col, add, sub, n, ColumnUpdateScalar);
}

void WindowMeansSse2(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out) {
  WindowMeansVec<TVecSse2>(col, n, step, taps, d, out, WindowMeansTail);
}

}  // namespace capyra
