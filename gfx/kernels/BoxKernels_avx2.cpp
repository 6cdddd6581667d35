// AVX2 box-filter kernels; called only after a run-time processor check.
#include "gfx/kernels/BoxKernels.h"
#include "gfx/kernels/VectorAvx2.h"

namespace capyra {

namespace {
#include "gfx/kernels/BoxVector.inl"
}  // namespace

void ColumnUpdateAvx2(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n) {
  ColumnUpdateVec<TVecAvx2>(col, add, sub, n, ColumnUpdateSse2);
}

void WindowMeansAvx2(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out) {
  WindowMeansVec<TVecAvx2>(col, n, step, taps, d, out, WindowMeansSse2);
}

}  // namespace capyra
