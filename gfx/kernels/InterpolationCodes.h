#pragma once
// Interpolation codes of the resampling operations and the flags that travel with them.
// The kernel codes are the primitives library's values; the two border flags are ours.
#include <cstdint>

namespace capyra {

constexpr uint32_t kInterpNearest = 1;
constexpr uint32_t kInterpLinear = 2;
// Four-point cubic through the samples (the interpolating cubic polynomial).
constexpr uint32_t kInterpCubic = 4;
// Two-parameter cubic filters: B-spline (B=1, C=0), Catmull-Rom (0, 1/2), B=1/2 C=3/10.
constexpr uint32_t kInterpCubicBSpline = 5;
constexpr uint32_t kInterpCubicCatmullRom = 6;
constexpr uint32_t kInterpCubicB05C03 = 7;
// Area averaging: each destination pixel is the mean of the source area it covers.
constexpr uint32_t kInterpSuper = 8;
// Three-lobed Lanczos window (six taps per axis).
constexpr uint32_t kInterpLanczos = 16;
// Destination pixels that the mapped source only partly covers are blended with what
// the destination held, by the covered fraction.
constexpr uint32_t kInterpSubpixelEdge = 0x40000000;
// Surround the source with three pixels of transparent black before resampling.
constexpr uint32_t kInterpBorderTransparent = 0x10000;
// Surround the source with three pixels replicating its edge before resampling.
constexpr uint32_t kInterpBorderReplicate = 0x20000;

constexpr uint32_t kInterpFlagMask = kInterpSubpixelEdge | kInterpBorderTransparent | kInterpBorderReplicate;

// The kernel code without flags.
constexpr uint32_t InterpKernel(uint32_t interp) { return interp & ~kInterpFlagMask; }

}  // namespace capyra
