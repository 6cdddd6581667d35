#pragma once
// The one switch for every vector kernel (pixel kernels, resampling, warps, box filters):
// the widest instruction set the processor runs, unless the environment variable
// CAPYRA_PRIMS names another ("scalar", "sse2", "avx2"). Tests force each path in turn so
// that every path is checked against the scalar reference.
#include <cstdint>

namespace capyra {

enum class TSimdPath : int32_t { Scalar = 0, Sse2 = 1, Avx2 = 2 };

inline constexpr TSimdPath kAllSimdPaths[] = {TSimdPath::Scalar, TSimdPath::Sse2, TSimdPath::Avx2};

// The path the kernels use now.
TSimdPath ActiveSimdPath();
// The best path this processor runs.
TSimdPath BestSimdPath();
bool SimdPathAvailable(TSimdPath path);
// Forces a path (clamped to what the processor runs); returns the path now active.
// Call while no drawing runs.
TSimdPath ForceSimdPath(TSimdPath path);
const char* SimdPathName(TSimdPath path);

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
