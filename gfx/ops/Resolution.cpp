// TDIB::SetResolution: the pixels-per-inch of a bitmap and the rescaling that goes with it.
#include <algorithm>

#include "gfx/DIBmp.h"
#include "gfx/ops/Resample.h"

namespace capyra {

void TDIB::SetResolution(int32_t dpi, uint32_t flags) {
  if (dpi == resolution_) return;
  // A stored 0 (fresh from CreateSize) counts as 96.
  const int32_t old = std::max(resolution_, 96);
  resolution_ = std::max(dpi, 96);
  const double factor = static_cast<double>(resolution_) / old;
  ScaleBy(*this, flags, factor, factor);
}

}  // namespace capyra
