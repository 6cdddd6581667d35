#pragma once
// Scaling rectangles between bitmaps and whole bitmaps (or frame strips) in place.
// Interpolation codes and flags: gfx/InterpolationCodes.h.
#include <cstdint>

#include "gfx/DIBmp.h"
#include "gfx/kernels/InterpolationCodes.h"

namespace capyra {

// Resamples SrcRect of src into DestRect of dest (same bit count, 24 or 32) with the
// factors width(DestRect) / width(SrcRect) and height(DestRect) / height(SrcRect).
// Destination pixel d samples the source at SrcRect.Left + (d - DestRect.Left) / factor
// (pixel centres on whole numbers); the whole source may be read. The clip rectangle is
// ignored; only pixels inside dest are written.
void StretchTo(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, TRect destRect);

// Square-pixel resampling: the source point xs (a continuous coordinate, pixel i covers
// [i, i + 1)) lands on xFactor * (xs - SrcRect.Left) + xShift + DestRect.Left, likewise
// for y. Only SrcRect is read (edge pixels repeat for the kernels' outer taps) and only
// pixels inside DestRect whose centres map into SrcRect are written; the clip rectangle
// is ignored. The border flags surround SrcRect with three pixels (transparent or
// replicated) first. Returns false, drawing nothing, when the arguments cannot be
// resampled (bit counts other than 8, 24 or 32 or differing, empty rectangles, factors
// that are not positive and finite, unknown interpolation codes).
bool ResampleTo(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, double yShift, double xShift,
                double yFactor, double xFactor, TRect destRect);

// ScaleBy flags besides the border flags of ResampleTo.
constexpr uint32_t kScaleNearest = 1;        // nearest neighbour; a strip is scaled as one picture
constexpr uint32_t kScaleLanczosAlways = 2;  // Lanczos even when shrinking
constexpr uint32_t kScaleKeepFactors = 4;    // use the given factors, not the exact ones

// Rescales the whole bitmap in place (a TDIBmp strip frame by frame, so that frames do
// not mix); Lanczos when enlarging or copying, supersampling when shrinking. Raises
// Changed. Nothing for an empty bitmap or factors that are not positive and finite.
void ScaleBy(TDIB& b, uint32_t flags, double factorY, double factorX);

}  // namespace capyra
