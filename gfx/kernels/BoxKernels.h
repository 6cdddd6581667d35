#pragma once
// Row kernels of the box filter: running column sums (16-bit) and the division of
// horizontal window sums by the mask area. Every path gives the scalar reference's bytes.
#include <cstdint>

#include "gfx/kernels/Rounding.h"
#include "gfx/kernels/SimdPath.h"

namespace capyra {

// Division by the mask area d, rounded to nearest with halves to even, as a multiply-high
// and shift that is exact for every window sum the filter can produce.
struct TMeanDivisor {
  uint16_t Divisor = 1;
  uint16_t Half = 0;        // d / 2, added before dividing
  uint16_t Magic = 0;       // q = mulhi(n, Magic) >> Shift
  uint16_t Shift = 0;
  bool Usable = false;      // false: the 16-bit kernels cannot serve this divisor
};

// Magic numbers for divisor d (window sums up to 255 * d must fit 16 bits).
TMeanDivisor MakeMeanDivisor(int32_t divisor);

// col[i] += add[i] - sub[i] for i < n (sub may be null: nothing subtracted).
using TColumnUpdateFn = void (*)(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n);
// out[i] = round(sum_{k < taps} col[i + k * step] / d) for i < n.
using TWindowMeansFn = void (*)(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d,
                                uint8_t* out);

struct TBoxKernels {
  TColumnUpdateFn ColumnUpdate;
  TWindowMeansFn WindowMeans;
};

const TBoxKernels& BoxKernelsFor(TSimdPath path);

void ColumnUpdateScalar(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n);
void WindowMeansScalar(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out);
void ColumnUpdateSse2(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n);
void WindowMeansSse2(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out);
void ColumnUpdateAvx2(uint16_t* col, const uint8_t* add, const uint8_t* sub, int32_t n);
void WindowMeansAvx2(const uint16_t* col, int32_t n, int32_t step, int32_t taps, const TMeanDivisor& d, uint8_t* out);

// Rounded mean of a window sum, halves to even (the reference for every path).
inline uint8_t MeanOf(uint32_t sum, uint32_t divisor) {
  const uint32_t q = DivRoundHalfEven(sum, divisor);
  return static_cast<uint8_t>(q > 255 ? 255 : q);
}

}  // namespace capyra
