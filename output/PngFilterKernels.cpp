/*
 * Holds the scalar PNG filter kernels and the table that picks scalar, SSE2 or AVX2 kernels for a
 * SIMD path. Filtered computes one byte of any of the five filters from the current and previous
 * rows. The cost kernel sums each filter's bytes as signed magnitudes, and Apply writes the chosen
 * filter's bytes. Both rows need bpp readable bytes in front of index 0, because Filtered reads
 * the left neighbours cur[i - bpp] and prev[i - bpp].
 */
#include "output/PngFilterKernels.h"

#include <cstdlib>

namespace capyra {

namespace {

// The neighbour (left a, above b, upper left c) nearest to a + b - c; ties go to a, then b.
uint8_t PaethPredictor(int a, int b, int c) {
  // Since p = a + b - c, |p - a| = |b - c|, and pb and pc follow the same way. For example, a=10,
  // b=20, c=12 gives pa=8, pb=2 and pc=6, so b is picked.
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

uint8_t Filtered(const uint8_t* cur, const uint8_t* prev, int32_t i, int32_t bpp, uint8_t filter) {
  const int x = cur[i], a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
  switch (filter) {
    case kPngFilterSub: return static_cast<uint8_t>(x - a);
    case kPngFilterUp: return static_cast<uint8_t>(x - b);
    // The sum is taken in int before halving, so 200 and 255 give 227 rather than a wrapped value.
    case kPngFilterAverage: return static_cast<uint8_t>(x - ((a + b) >> 1));
    case kPngFilterPaeth: return static_cast<uint8_t>(x - PaethPredictor(a, b, c));
    default: return static_cast<uint8_t>(x);
  }
}

// The byte is read as a signed residue: 250 counts as 6, 3 as 3, and 128 as 128.
uint32_t SignedMagnitude(uint8_t v) { return v < 128 ? v : 256u - v; }

}  // namespace

void PngSamplesScalar(const uint8_t* src, int32_t pixelSize, int32_t count, uint8_t* dst) {
  for (int32_t x = 0; x < count; ++x, src += pixelSize, dst += 3) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
  }
}

void PngFilterCostsScalar(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp,
                          uint64_t costs[kPngFilterCount]) {
  for (uint8_t f = 0; f < kPngFilterCount; ++f) {
    uint64_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += SignedMagnitude(Filtered(cur, prev, i, bpp, f));
    costs[f] = sum;
  }
}

void PngFilterApplyScalar(const uint8_t* cur, const uint8_t* prev, int32_t n, int32_t bpp, uint8_t filter,
                          uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) out[i] = Filtered(cur, prev, i, bpp, filter);
}

const TPngFilterKernels& PngFilterKernelsFor(TSimdPath path) {
  static const TPngFilterKernels scalar{
      .Samples = PngSamplesScalar, .Costs = PngFilterCostsScalar, .Apply = PngFilterApplyScalar};
  // SSE2 has no byte shuffle: its samples come from the scalar loop.
  static const TPngFilterKernels sse2{
      .Samples = PngSamplesScalar, .Costs = PngFilterCostsSse2, .Apply = PngFilterApplySse2};
  static const TPngFilterKernels avx2{
      .Samples = PngSamplesAvx2, .Costs = PngFilterCostsAvx2, .Apply = PngFilterApplyAvx2};
  return PickForPath(path, scalar, sse2, avx2);
}

}  // namespace capyra
