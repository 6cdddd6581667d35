#pragma once
// Row kernels of the separable resampler. A horizontal pass turns one source row into
// 16-bit intermediate values (pixel value x 64); a vertical pass combines intermediate
// rows into destination bytes. Weights are Q14 (16384 = 1). Every path gives the same
// bytes as the scalar reference.
#include <cstdint>
#include <vector>

#include "gfx/kernels/SimdPath.h"

namespace capyra {

// Taps of one axis: destination index First + i reads source indices Start[i] ..
// Start[i] + Taps - 1 with Weights[i * Taps + k].
struct TAxisTaps {
  int32_t First = 0, Count = 0;
  int32_t Taps = 0;
  std::vector<int32_t> Start;
  std::vector<int16_t> Weights;
  // The weights again for the SIMD passes (even tap counts only): taps k, k + 1 of pixel
  // i as one int32, repeated four times at SpreadWeights[((k / 2) * Count + i) * 4].
  std::vector<int32_t> SpreadWeights;
  // (Start[i] - MinIndex) * channels, filled in by the resampler for the SIMD passes.
  std::vector<int32_t> ByteOffsets;
  // Covered fraction of each destination pixel, 0..256 (256: fully covered).
  std::vector<uint16_t> Cover;
  // Source indices [MinIndex, MaxIndex) that the taps touch.
  int32_t MinIndex = 0, MaxIndex = 0;
  bool AnyPartial = false;
};

// seg holds source pixels from index segStart on, channels bytes each (1, 3 or 4).
// Writes Count * channels values to out, which has room for 4 more.
using THorizontalRowFn = void (*)(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& taps,
                                  int16_t* out);
// out[i] = clamp((sum_k weights[k] * rows[k][i] + 2^19) >> 20, 0, 255) for i < n.
using TVerticalRowFn = void (*)(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n,
                                uint8_t* out);

// Nearest neighbour: out pixel i = the pixel at byte offset offsets[i] of row. wide: the
// four bytes from every offset may be read (the last pixel's fourth byte too).
using TNearestRowFn = void (*)(const uint8_t* row, const int32_t* offsets, int32_t count, int32_t channels,
                               uint8_t* out, bool wide);

struct TResizeKernels {
  THorizontalRowFn Horizontal;
  TVerticalRowFn Vertical;
  TNearestRowFn Nearest;
};

const TResizeKernels& ResizeKernelsFor(TSimdPath path);

// The individual paths (the SIMD ones exist only on x86).
void HorizontalRowScalar(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& taps, int16_t* out);
void VerticalRowScalar(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out);
void NearestRowScalar(const uint8_t* row, const int32_t* offsets, int32_t count, int32_t channels, uint8_t* out,
                      bool wide);
void NearestRowAvx2(const uint8_t* row, const int32_t* offsets, int32_t count, int32_t channels, uint8_t* out,
                    bool wide);
void HorizontalRowSse2(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& taps, int16_t* out);
void VerticalRowSse2(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out);
void HorizontalRowAvx2(const uint8_t* seg, int32_t segStart, int32_t channels, const TAxisTaps& taps, int16_t* out);
void VerticalRowAvx2(const int16_t* const* rows, const int16_t* weights, int32_t taps, int32_t n, uint8_t* out);

}  // namespace capyra
