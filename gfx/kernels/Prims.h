#pragma once
// Our image primitives: the row kernels under the pixel operations (copies between
// bit counts, fills, constant-alpha composition, premultiplication, saturated
// arithmetic with constants). Every kernel exists as a portable scalar version, which is
// the reference, and as SSE2 and AVX2 versions that agree with it bit for bit. The
// path is chosen by the one switch of gfx/kernels/SimdPath.h.
//
// Counts are in pixels unless a kernel says bytes. Rows need no alignment. No kernel
// keeps state; all may run on any thread.
#include <cstdint>

#include "gfx/kernels/SimdPath.h"

namespace capyra {

struct TPrimsKernels {
  // dst[i] := value.
  void (*Fill32)(uint32_t* dst, int32_t count, uint32_t value);
  // Three-byte pixels B, G, R := bytes 0, 1, 2 of bgr.
  void (*Fill24)(uint8_t* dst, int32_t count, uint32_t bgr);
  // Per channel: (s * w + o) >> 8, the sum wrapping at 16 bits.
  void (*Weight32)(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t w[4], const uint16_t o[4]);
  // Per channel: min(255, (s * f) >> 8).
  void (*Scale32)(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t f[4]);
  // Three-byte pixels, alpha 1..255: c := ((c * (256 - alpha)) >> 8) + ((k * alpha) >> 8).
  void (*Blend24)(uint8_t* row, int32_t count, uint32_t color, int32_t alpha);
  // B, G, R copied, alpha 255.
  void (*Copy24To32)(const uint8_t* src, uint32_t* dst, int32_t count);
  // B, G, R copied, alpha dropped.
  void (*Copy32To24)(const uint32_t* src, uint8_t* dst, int32_t count);
  // Every pixel OR 0xFF000000.
  void (*SetAlpha32)(uint32_t* row, int32_t count);
  // Colour channels c := round(c * A / 255), alpha kept.
  void (*Premultiply32)(uint32_t* row, int32_t count);
  // Bytes (count of bytes), k 0..255, shift 0..8: b := min(255, b * k / 2^shift rounded
  // to nearest, halves to even).
  void (*MulShiftBytes)(uint8_t* bytes, int32_t count, uint32_t k, int32_t shift);
  // Pixels of `channels` (3 or 4) bytes: byte j := saturate(saturate(b + add[j]) - sub[j]).
  void (*AddSubBytes)(uint8_t* row, int32_t count, int32_t channels, const uint8_t add[4], const uint8_t sub[4]);
  // Premultiplied source-over with the +1 destination bias; see BlendOver.
  void (*BlendOver32)(const uint32_t* src, uint32_t* dst, int32_t count, int32_t alpha);
  // Bytes (count of bytes), alpha 0..255: d := round((alpha * s + (255 - alpha) * d) / 255).
  void (*ComposeBytes)(const uint8_t* src, uint8_t* dst, int32_t count, int32_t alpha);
};

// The kernels of the active path (gfx/kernels/SimdPath.h).
const TPrimsKernels& Prims();
// The kernels of one path (the scalar ones when the path is not available here).
const TPrimsKernels& PrimsFor(TSimdPath path);

// The scalar reference kernels.
const TPrimsKernels& ScalarPrims();
// The vector kernels.
const TPrimsKernels& Sse2Prims();
const TPrimsKernels& Avx2Prims();

}  // namespace capyra
