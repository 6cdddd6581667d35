#pragma once
// Per-pixel routines on 24- and 32-bit bitmaps: copies between bit counts, fills,
// premultiplied compositing, colour offsets and multiplications, premultiplication,
// the anti-aliased disc. Colours are 0xAARRGGBB; weights ("Alpha") run 0..256.
// Destination rectangles are clipped to the destination's ClipRect.
#include <cstdint>

#include "gfx/DIBmp.h"

namespace capyra {

// Copies rectangle S of src to (X, Y) of dest, converting between bit counts:
// 32->32 all four bytes; 24->32 colour bytes, then alpha 255 (SetOpaque) in the copied
// rectangle; 32->24 drops alpha; 24->24 three bytes; other equal counts bytewise.
void CopyTo(const TDIB& src, TDIB& dest, int32_t x, int32_t y, TRect s);
void CopyToSized(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t left, int32_t top, int32_t width,
                 int32_t height);

// What the platform's device-context blits do, with a bitmap as the target: an opaque
// 1:1 copy (as CopyTo), and a blend with constant alpha min(|Alpha|, 255), using the
// source's premultiplied alpha when it is 32-bit and Alpha >= 0.
void DrawToDC(const TDIB& src, TDIB& dest, int32_t x, int32_t y, TRect s);
void AlphaBlendToDC(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t alpha, TRect s);

void FillRect(TDIB& b, TRect r, uint32_t color, int32_t alpha);
void FillOutside(TDIB& b, TRect r, uint32_t color, int32_t alpha);
void SetOpaque(TDIB& b, TRect r);
// No pixel is see-through: a 24-bit bitmap always, a 32-bit one when every alpha is 255.
bool IsOpaque(const TDIB& b);
void Premultiply(TDIB& b, TRect r);
void Unpremultiply(TDIB& b, TRect r);
void MultiplyRect(TDIB& b, TRect r, double factor);
void OffsetColors(TDIB& b, TRect r, uint32_t color, uint32_t base);

// Premultiplied source-over of rectangle S of src (32-bit) at (X, Y) of dest (32-bit).
void BlendOver(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t alpha, TRect s);
// Constant-alpha composition (Alpha 0..255) of rectangle S of src at (X, Y) of dest;
// between 24 and 32 bits it is AlphaBlendToDC.
void ComposeConst(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t alpha, TRect s);

// Anti-aliased disc of Radius around (CX, CY), or a ring when Inner > 1.
void DrawDisc(TDIB& b, uint32_t color, double opacity, double radius, double inner, double cy, double cx);

// Row kernels on 32-bit pixels; whole rows, no clipping.
void WeightRow(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t w[4], const uint16_t o[4]);
void ScaleRow(const uint32_t* src, uint32_t* dst, int32_t count, const uint16_t f[4]);
void FillRow(uint32_t* dst, int32_t count, uint32_t value);
void FillColumn(uint32_t* dst, int32_t count, uint32_t value, int32_t stride);

}  // namespace capyra
