#pragma once
// Which instruction set the resampling, warp and box-filter kernels use: the path of the
// pixel kernels (gfx/Prims.h). Tests force each path in turn so that every path is
// checked against the scalar reference.
#include <cstdint>

namespace capyra {

enum class TSimdPath : int32_t { Scalar = 0, Sse2 = 1, Avx2 = 2 };

// The path the kernels use now.
TSimdPath ActiveSimdPath();
// The best path this processor runs.
TSimdPath BestSimdPath();
// Forces a path (clamped to what the processor runs) for these kernels and the pixel
// kernels alike; returns the path now active. Call while no drawing runs.
TSimdPath ForceSimdPath(TSimdPath path);

// The one of three kernel tables that serves `path`.
template <class T>
const T& PickForPath(TSimdPath path, const T& scalar, const T& sse2, const T& avx2) {
  switch (path) {
    case TSimdPath::Avx2: return avx2;
    case TSimdPath::Sse2: return sse2;
    default: return scalar;
  }
}

}  // namespace capyra
