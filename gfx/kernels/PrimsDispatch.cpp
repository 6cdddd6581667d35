// The pixel kernels follow the one path switch.
#include "gfx/kernels/Prims.h"
#include "gfx/kernels/SimdPath.h"

namespace capyra {

const TPrimsKernels& PrimsFor(TSimdPath path) {
  if (!SimdPathAvailable(path)) return ScalarPrims();
  return PickForPath(path, ScalarPrims(), Sse2Prims(), Avx2Prims());
}

const TPrimsKernels& Prims() { return PrimsFor(ActiveSimdPath()); }

}  // namespace capyra
