#pragma once
// Image-level entry points of our primitives library: the copies, fills, constant-alpha
// composition, premultiplication and saturated arithmetic with constants that the pixel
// operations are built from. Images pass as the first pixel of the region, the row
// stride in bytes, and the region's size in pixels. "C3" images have three-byte pixels,
// "C4" four-byte ones, "AC4" four-byte ones whose fourth byte is alpha and is left alone
// unless an entry point says otherwise; "I" entry points work in place.
//
// Results follow the usual definitions of these operations: saturation to 0..255, and
// a scale factor sf dividing results by 2^sf, rounded to nearest with halves to even.
// An entry point given a null pointer, a negative size or a scale factor outside 0..16
// does nothing and returns false. Large regions are shared with a helper thread
// (RowBands.h).
#include <cstdint>

namespace capyra::prims {

struct TSize {
  int32_t Width = 0, Height = 0;
};

// Byte-exact copies. The regions may overlap (rows are then taken in a safe order).
bool CopyC1(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);
bool CopyC3(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);
bool CopyC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);
// Four-byte pixels to three: alpha dropped.
bool CopyAC4ToC3(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);
// Three-byte pixels into four-byte ones: the destination's alpha kept.
bool CopyC3ToAC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);
// Three-byte pixels into four-byte ones with alpha 255 (CopyC3ToAC4 then OrC32 of
// 0xFF000000, in one pass).
bool CopyC3ToOpaqueC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);
// A one-byte image into one channel of a four-byte image (dst points at that channel).
bool CopyC1ToC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, TSize roi);

// Every three-byte pixel := value[0..2].
bool SetC3(const uint8_t value[3], uint8_t* dst, int32_t dstStep, TSize roi);

// Constant-alpha "over" of an opaque image onto another, every byte:
// d := round((alpha * s + (255 - alpha) * d) / 255), alpha 0..255.
bool AlphaCompConstC1(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi);
bool AlphaCompConstC3(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi);
bool AlphaCompConstC4(const uint8_t* src, int32_t srcStep, int32_t alpha, uint8_t* dst, int32_t dstStep, TSize roi);

// Colour bytes c := round(c * A / 255), alpha kept.
bool AlphaPremulAC4I(uint8_t* data, int32_t step, TSize roi);

// Per channel j: c := saturate(round(c * value[j] / 2^sf)).
bool MulConstC3ISfs(const uint8_t value[3], uint8_t* data, int32_t step, TSize roi, int32_t sf);
// Per channel j: c := saturate(round((c + value[j]) / 2^sf)), and with c - value[j].
bool AddConstC3ISfs(const uint8_t value[3], uint8_t* data, int32_t step, TSize roi, int32_t sf);
bool AddConstC4ISfs(const uint8_t value[4], uint8_t* data, int32_t step, TSize roi, int32_t sf);
bool SubConstC3ISfs(const uint8_t value[3], uint8_t* data, int32_t step, TSize roi, int32_t sf);
bool SubConstC4ISfs(const uint8_t value[4], uint8_t* data, int32_t step, TSize roi, int32_t sf);
// OR of every 32-bit word with value; len words.
bool OrC32I(uint32_t value, uint32_t* data, int32_t len);

}  // namespace capyra::prims
