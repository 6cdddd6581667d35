// The resampling, warp and box-filter kernels follow the path of the pixel kernels, so
// that one switch (CAPYRA_PRIMS, SetPrimsPath) chooses for all of them.
#include "gfx/kernels/SimdPath.h"

#include <initializer_list>

#include "gfx/kernels/Prims.h"

namespace capyra {

namespace {
TSimdPath FromPrims(TPrimsPath p) {
  switch (p) {
    case TPrimsPath::AVX2: return TSimdPath::Avx2;
    case TPrimsPath::SSE2: return TSimdPath::Sse2;
    default: return TSimdPath::Scalar;
  }
}
TPrimsPath ToPrims(TSimdPath p) {
  switch (p) {
    case TSimdPath::Avx2: return TPrimsPath::AVX2;
    case TSimdPath::Sse2: return TPrimsPath::SSE2;
    default: return TPrimsPath::Scalar;
  }
}
}  // namespace

TSimdPath BestSimdPath() {
  for (TSimdPath p : {TSimdPath::Avx2, TSimdPath::Sse2}) {
    if (PrimsPathAvailable(ToPrims(p))) return p;
  }
  return TSimdPath::Scalar;
}

TSimdPath ActiveSimdPath() { return FromPrims(ActivePrimsPath()); }

TSimdPath ForceSimdPath(TSimdPath path) {
  if (static_cast<int32_t>(path) > static_cast<int32_t>(BestSimdPath())) path = BestSimdPath();
  SetPrimsPath(ToPrims(path));
  return ActiveSimdPath();
}

}  // namespace capyra
