#pragma once
// Mean (box) filters and blurs on 24- and 32-bit bitmaps. Means are rounded to nearest,
// halves to even; alpha is filtered like the colour channels.
#include <cstdint>

#include "gfx/DIBmp.h"

namespace capyra {

// Border modes of BoxFilterTo: where the window reads outside the filtered rectangle.
constexpr int32_t kBorderConst = 0;     // transparent black
constexpr int32_t kBorderRepl = 1;      // the nearest edge pixel
constexpr int32_t kBorderWrap = 2;      // the opposite side
constexpr int32_t kBorderMirror = 3;    // mirrored about the edge pixel (dcb|abcd)
constexpr int32_t kBorderMirrorR = 4;   // mirrored with the edge pixel repeated (cba|abcd)
constexpr int32_t kBorderInMem = 6;     // the bitmap's own pixels (edge pixels beyond it)

// In place: the region of (width(R) - w + 1) x (height(R) - h + 1) pixels starting at
// (R.Left + ax, R.Top + ay) becomes the mean of the w x h windows whose top-left corner
// lies ax, ay pixels left of and above each pixel; every window reads unfiltered values,
// only R is read and the rest of R is left as it was. Nothing when the bitmap is smaller
// than R.Left + w + 2 ax by R.Top + h + 2 ay, when R does not lie inside the bitmap or is
// smaller than the mask, or when the anchor lies outside the mask.
void BoxFilter(TDIB& b, TRect r, TPoint maskSize, TPoint anchor);

// Blurs R (clipped to ClipRect) by Passes mean filters of (2 (w div 2) + 1) x
// (2 (h div 2) + 1), with edge pixels replicated once before the first pass.
void BoxBlur(TDIB& b, TRect r, TPoint size, int32_t passes);

// Each pixel of R (clipped to src's ClipRect) is written, at the same offset from (X, Y)
// in dest, as the mean of the mask window centred on it (anchor ((w - 1) / 2,
// (h - 1) / 2)); window pixels outside R come from the border mode. Source and
// destination may be the same bitmap. Only pixels inside dest's ClipRect are written;
// an unknown border mode or mismatched bit counts draw nothing.
void BoxFilterTo(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t borderMode, TPoint maskSize, TRect r);

}  // namespace capyra
