// SSE2 PNG row filters (x86-64 baseline).
#include "gfx/kernels/VectorSse2.h"
#include "output/PngFilterKernels.h"

namespace capyra {

namespace {
#include "output/PngFilterVector.inl"
}  // namespace

// PngFilterCostsScalar is passed as the fallback that PngFilterCostsVec may hand work to; the AVX2
// costs pass this function as theirs.
void PngFilterCostsSse2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint64_t costs[kPngFilterCount]) {
  PngFilterCostsVec<TVecSse2>(cur, prev, n, bpp, costs, PngFilterCostsScalar);
}

// Same layering as the costs: the scalar apply is the fallback here, and this function is the
// fallback of the AVX2 apply.
void PngFilterApplySse2(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter, uint8_t* out) {
  PngFilterApplyVec<TVecSse2>(cur, prev, n, bpp, filter, out, PngFilterApplyScalar);
}

}  // namespace capyra
