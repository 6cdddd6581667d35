#pragma once
// The PNG encoder's row kernels: a row of pixels as PNG samples, and the five row filters
// over one row of samples: the cost of each (for choosing one per row) and the filtered
// row. Every vector path gives the scalar reference's bytes and costs.
#include <cstdint>

#include "gfx/kernels/SimdPath.h"

namespace capyra {

enum : uint8_t { kPngFilterNone, kPngFilterSub, kPngFilterUp, kPngFilterAverage, kPngFilterPaeth, kPngFilterCount };

// Cur and Prev point at rows of n sample bytes, each preceded by bpp zero bytes (the pixel
// left of the first one); Prev is all zeros for the first row of a picture.
//
// costs[f] := the sum over the row of |byte| for the bytes filter f makes, read as signed:
// the usual estimate of how well the row compresses after that filter.
using TPngFilterCostsFn = void (*)(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp,
                                   uint64_t costs[kPngFilterCount]);
// out[0, n) := the row through filter f.
using TPngFilterApplyFn = void (*)(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter,
                                   uint8_t* out);

// dst[3i..3i+2] := R, G, B of `count` pixels of pixelSize (3 or 4) bytes B, G, R(, A).
using TPngSamplesFn = void (*)(const uint8_t* src, int32_t pixelSize, int32_t count, uint8_t* dst);

struct TPngFilterKernels {
  TPngSamplesFn Samples;
  TPngFilterCostsFn Costs;
  TPngFilterApplyFn Apply;
};

const TPngFilterKernels& PngFilterKernelsFor(TSimdPath path);

void PngSamplesScalar(const uint8_t* src, int32_t pixelSize, int32_t count, uint8_t* dst);
void PngSamplesAvx2(const uint8_t* src, int32_t pixelSize, int32_t count, uint8_t* dst);
void PngFilterCostsScalar(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint64_t costs[kPngFilterCount]);
void PngFilterApplyScalar(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter, uint8_t* out);
void PngFilterCostsSse2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint64_t costs[kPngFilterCount]);
void PngFilterApplySse2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter, uint8_t* out);
void PngFilterCostsAvx2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint64_t costs[kPngFilterCount]);
void PngFilterApplyAvx2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter, uint8_t* out);

}  // namespace capyra
