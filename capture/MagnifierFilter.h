#pragma once
// The magnifier's resampling. The numbers are the resampling's interpolation codes, which
// is how the magnifier hands them on.
#include <cstdint>

#include "gfx/kernels/InterpolationCodes.h"

namespace capyra {

enum class TMagnifierFilter : uint32_t {
  Nearest = kInterpNearest,
  Linear = kInterpLinear,  // chosen by the magnifier itself for nearest neighbour at small zooms
  Cubic = kInterpCubic,
};

constexpr uint32_t InterpolationOf(TMagnifierFilter filter) { return static_cast<uint32_t>(filter); }

}  // namespace capyra
