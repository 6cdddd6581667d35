#pragma once
// Realistic desktop pictures for the benchmarks: the shared 1080p and 4K screenshots
// when present, else a generated picture of the same size with gradients, text-like
// strokes and flat areas.
#include "gfx/DIBmp.h"

namespace capyra::bench {

// A 24- or 32-bit (opaque) picture of 1920x1080 (uhd false) or 3840x2160 (uhd true).
const TDIBmp& DesktopPicture(bool uhd, int bitCount);
// The same for the desktop whose background is a photograph.
const TDIBmp& PhotoDesktopPicture(bool uhd, int bitCount);

// Registers a benchmark named "<operation>/<implementation>".
#define CAPYRA_BENCH(fn, operation, impl) BENCHMARK(fn)->Name(operation "/" impl)->Unit(benchmark::kMicrosecond)

}  // namespace capyra::bench
