/*
 * Region operations on strided pixel rows, each returning false for null pointers or negative
 * sizes. Copies test whether source and destination memory overlap to choose the row order and
 * whether rows may run in parallel. Gap-free regions are copied in bulk bands. The other
 * operations call the active TPrimsKernels row kernel once per row through ForEachRow; channel
 * layouts or parameters that no kernel covers fall back to plain per-byte loops.
 */
#include "gfx/kernels/PrimsImage.h"

#include <algorithm>
#include <cstring>

#include "gfx/kernels/Prims.h"
#include "gfx/kernels/Rounding.h"
#include "gfx/kernels/RowBands.h"

namespace capyra::prims {

namespace {

// Zero width or height is valid and leads to no work.
bool Valid(const void* a, const void* b, TSize roi) { return a && b && roi.Width >= 0 && roi.Height >= 0; }

inline uint8_t Sat(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Whether two regions of `bytes` bytes per row share memory (then their rows must be
// taken in order, on one thread).
bool Overlap(const uint8_t* src, int32_t srcStep, const uint8_t* dst, int32_t dstStep, int32_t rows, size_t bytes) {
  if (rows <= 0 || bytes == 0) return false;
  const auto span = [&](const uint8_t* p, int32_t step) {
    // Steps may be negative, so the span runs from the lower of the first and last row starts to
    // the higher one plus the row bytes. Example: step -100 over 3 rows spans p - 200 to p +
    // bytes.
    const int64_t last = int64_t{step} * (rows - 1);
    return std::pair<const uint8_t*, const uint8_t*>(p + std::min<int64_t>(0, last),
                                                     p + std::max<int64_t>(0, last) + bytes);
  };
  const auto [s0, s1] = span(src, srcStep);
  const auto [d0, d1] = span(dst, dstStep);
  // Half-open address ranges intersect exactly when each one starts before the other ends.
  return s0 < d1 && d0 < s1;
}

// Copies width bytes per row; rows of overlapping regions in an order that reads each
// source row before it is overwritten.
bool CopyRows(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi, int32_t bytesPerPixel) {
  if (!Valid(src, dst, roi)) return false;
  const size_t bytes = static_cast<size_t>(roi.Width) * static_cast<size_t>(bytesPerPixel);
  if (bytes == 0 || roi.Height == 0) return true;
  const bool overlap = Overlap(src, srcStep, dst, dstStep, roi.Height, bytes);
  // When both steps equal the row length, the rows form one contiguous block, and each band of
  // rows is a single memcpy.
  if (!overlap && static_cast<size_t>(srcStep) == bytes && static_cast<size_t>(dstStep) == bytes) {
    // One block without gaps: copied in large pieces.
    ForRowBands(roi.Height, int64_t{roi.Height} * roi.Width, [&](int32_t first, int32_t last) {
      std::memcpy(dst + bytes * static_cast<size_t>(first), src + bytes * static_cast<size_t>(first),
                  bytes * static_cast<size_t>(last - first));
    });
    return true;
  }
  // When the destination lies after the source, rows go from last to first, so no source row is
  // overwritten before it is read; memmove handles overlap within a row.
  const bool bottomUp = overlap && dst > src;
  // The fourth argument is false for overlapping regions, which keeps their rows in order on one
  // thread.
  ForEachRow(0, roi.Height, roi.Width, !overlap, [&](int32_t k) {
    const int32_t j = bottomUp ? roi.Height - 1 - k : k;
    std::memmove(dst + static_cast<intptr_t>(j) * dstStep, src + static_cast<intptr_t>(j) * srcStep, bytes);
  });
  return true;
}

}  // namespace

bool CopyC1(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  return CopyRows(src, srcStep, dst, dstStep, roi, 1);
}
bool CopyC3(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  return CopyRows(src, srcStep, dst, dstStep, roi, 3);
}
bool CopyC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  return CopyRows(src, srcStep, dst, dstStep, roi, 4);
}

bool CopyAC4ToC3(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  if (!Valid(src, dst, roi)) return false;
  const TPrimsKernels& k = Prims();
  ForEachRow(0, roi.Height, roi.Width, true, [&](int32_t y) {
    // The alpha byte of each source pixel is dropped.
    k.Copy32To24(reinterpret_cast<const uint32_t*>(src + static_cast<intptr_t>(y) * srcStep),
                 dst + static_cast<intptr_t>(y) * dstStep, roi.Width);
  });
  return true;
}

bool CopyC3ToOpaqueC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  if (!Valid(src, dst, roi)) return false;
  const TPrimsKernels& k = Prims();
  ForEachRow(0, roi.Height, roi.Width, true, [&](int32_t y) {
    // Each destination pixel gets alpha 255.
    k.Copy24To32(src + static_cast<intptr_t>(y) * srcStep,
                 reinterpret_cast<uint32_t*>(dst + static_cast<intptr_t>(y) * dstStep), roi.Width);
  });
  return true;
}

bool CopyC3ToAC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  if (!Valid(src, dst, roi)) return false;
  // Only bytes 0 to 2 of each destination pixel are written, so its alpha byte is kept.
  for (int32_t y = 0; y < roi.Height; ++y) {
    const uint8_t* s = src + static_cast<intptr_t>(y) * srcStep;
    uint8_t* d = dst + static_cast<intptr_t>(y) * dstStep;
    for (int32_t x = 0; x < roi.Width; ++x, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2];
  }
  return true;
}

bool CopyC1ToC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi) {
  if (!Valid(src, dst, roi)) return false;
  for (int32_t y = 0; y < roi.Height; ++y) {
    const uint8_t* s = src + static_cast<intptr_t>(y) * srcStep;
    uint8_t* d = dst + static_cast<intptr_t>(y) * dstStep;
    // Only the first byte of each four-byte destination pixel is written; the other three are
    // kept.
    for (int32_t x = 0; x < roi.Width; ++x) d[4 * x] = s[x];
  }
  return true;
}

bool SetC3(const uint8_t value[3], uint8_t* dst, int32_t dstStep, TSize roi) {
  if (!Valid(value, dst, roi)) return false;
  // value[0] goes to the low byte, which Fill24 writes first, so the bytes keep the B, G, R order
  // of the array.
  const uint32_t bgr = value[0] | (value[1] << 8) | (static_cast<uint32_t>(value[2]) << 16);
  const TPrimsKernels& k = Prims();
  ForEachRow(0, roi.Height, roi.Width, true,
             [&](int32_t y) { k.Fill24(dst + static_cast<intptr_t>(y) * dstStep, roi.Width, bgr); });
  return true;
}

namespace {
bool AlphaCompConst(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi,
                    int32_t channels) {
  // The constant alpha must be in 0..255, the range ComposeBytes takes.
  if (!Valid(src, dst, roi) || alpha < 0 || alpha > 255) return false;
  const TPrimsKernels& k = Prims();
  const bool overlap = Overlap(src, srcStep, dst, dstStep, roi.Height, static_cast<size_t>(roi.Width) * channels);
  // Overlapping source and destination are composed in order on one thread.
  ForEachRow(0, roi.Height, roi.Width, !overlap, [&](int32_t y) {
    k.ComposeBytes(src + static_cast<intptr_t>(y) * srcStep, dst + static_cast<intptr_t>(y) * dstStep,
                   roi.Width * channels, alpha);
  });
  return true;
}
}  // namespace

bool AlphaCompConstC1(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi) {
  return AlphaCompConst(src, srcStep, alpha, dst, dstStep, roi, 1);
}
bool AlphaCompConstC3(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi) {
  return AlphaCompConst(src, srcStep, alpha, dst, dstStep, roi, 3);
}
bool AlphaCompConstC4(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi) {
  return AlphaCompConst(src, srcStep, alpha, dst, dstStep, roi, 4);
}

bool AlphaPremulAC4I(uint8_t* data, int32_t step, TSize roi) {
  if (!Valid(data, data, roi)) return false;
  const TPrimsKernels& k = Prims();
  ForEachRow(0, roi.Height, roi.Width, true, [&](int32_t y) {
    k.Premultiply32(reinterpret_cast<uint32_t*>(data + static_cast<intptr_t>(y) * step), roi.Width);
  });
  return true;
}

bool MulConstC3ISfs(const uint8_t value[3], uint8_t* data, int32_t step, TSize roi, int32_t sf) {
  if (!Valid(value, data, roi) || sf < 0 || sf > 16) return false;
  // The kernel covers only one factor shared by all three channels and shifts up to 8; other cases
  // take the per-byte loop below.
  if (value[0] == value[1] && value[1] == value[2] && sf <= 8) {
    const TPrimsKernels& k = Prims();
    ForEachRow(0, roi.Height, roi.Width, true, [&](int32_t y) {
      k.MulShiftBytes(data + static_cast<intptr_t>(y) * step, roi.Width * 3, value[0], sf);
    });
    return true;
  }
  for (int32_t y = 0; y < roi.Height; ++y) {
    uint8_t* p = data + static_cast<intptr_t>(y) * step;
    // Each byte is multiplied by its channel's factor, shifted by sf with rounding, and saturated.
    // Example: 200 * 3 with sf 2 gives 600 / 4 = 150.
    for (int32_t i = 0; i < roi.Width * 3; ++i) p[i] = Sat(ShiftRoundHalfEven(p[i] * value[i % 3], sf));
  }
  return true;
}

namespace {
// c := saturate(round((c + sign * value[j]) / 2^sf)) over `channels`-byte pixels.
bool AddSubConst(const uint8_t* value, int32_t channels, int32_t sign, uint8_t* data, int32_t step, TSize roi,
                 int32_t sf) {
  if (!Valid(value, data, roi) || sf < 0 || sf > 16) return false;
  // With no shift, the operation is a saturating byte add or subtract; only the array matching the
  // sign is filled, so the other one adds or subtracts zero.
  if (sf == 0) {
    uint8_t add[4] = {}, sub[4] = {};
    for (int j = 0; j < channels; ++j) (sign > 0 ? add : sub)[j] = value[j];
    const TPrimsKernels& k = Prims();
    ForEachRow(0, roi.Height, roi.Width, true, [&](int32_t y) {
      k.AddSubBytes(data + static_cast<intptr_t>(y) * step, roi.Width, channels, add, sub);
    });
    return true;
  }
  for (int32_t y = 0; y < roi.Height; ++y) {
    uint8_t* p = data + static_cast<intptr_t>(y) * step;
    for (int32_t i = 0; i < roi.Width * channels; ++i) {
      const int32_t v = p[i] + sign * value[i % channels];
      // Negative results are clamped to 0 before shifting. Example (subtract): 10 - 30 = -20 gives
      // 0. Example (add): 250 + 20 = 270 with sf 1 gives 135.
      p[i] = v <= 0 ? 0 : Sat(ShiftRoundHalfEven(v, sf));
    }
  }
  return true;
}
}  // namespace

bool AddConstC3ISfs(const uint8_t value[3], uint8_t* data, int32_t step, TSize roi, int32_t sf) {
  return AddSubConst(value, 3, 1, data, step, roi, sf);
}
bool AddConstC4ISfs(const uint8_t value[4], uint8_t* data, int32_t step, TSize roi, int32_t sf) {
  return AddSubConst(value, 4, 1, data, step, roi, sf);
}
bool SubConstC3ISfs(const uint8_t value[3], uint8_t* data, int32_t step, TSize roi, int32_t sf) {
  return AddSubConst(value, 3, -1, data, step, roi, sf);
}
bool SubConstC4ISfs(const uint8_t value[4], uint8_t* data, int32_t step, TSize roi, int32_t sf) {
  return AddSubConst(value, 4, -1, data, step, roi, sf);
}

// len counts 32-bit values, not bytes.
bool OrC32I(uint32_t value, uint32_t* data, int32_t len) {
  if (!data || len < 0) return false;
  // Only the value that sets the alpha byte of every pixel has a kernel; any other value is ORed
  // in one element at a time.
  if (value == 0xFF000000u) {
    Prims().SetAlpha32(data, len);
    return true;
  }
  for (int32_t i = 0; i < len; ++i) data[i] |= value;
  return true;
}

}  // namespace capyra::prims
