#pragma once
// Drawing the overlay's annotations (strokes 1 and up): on the overlay's layer while the
// user works, and onto the capture images when the selection is composed.
#include <cstdint>
#include <vector>

#include "capture/Ink.h"
#include "capture/OverlayState.h"
#include "gfx/DIBmp.h"
#include "gfx/vector/Agg2D.h"
#include "util/InkColor.h"

namespace capyra {

struct TAnnotationPen {
  float Size = 6.0f;   // points, 1 to 17
  float Width = 6.0f;  // pixels
  uint32_t InkColor = kBuiltInInkColor;  // 0xAARRGGBB; its alpha is replaced
};

// The pen of the open overlay, in the ink colour of the settings.
TAnnotationPen CurrentPen(const TOverlayState& s);

// The line colour: the ink with alpha round(256 − (Size − 6) × 10) clamped to 0..255, so
// pens up to 6.1 points are opaque and the 17-point pen is a translucent highlighter.
uint32_t AnnotationColor(const TAnnotationPen& pen);

// Draws every annotation of Strokes (index 0, the selection, is skipped) with the
// painter, onto the bitmap it is attached to and inside its clip box: rectangles as
// closed outlines, freehand strokes as open polylines with round caps and joins, a
// one-point stroke as a dot. Offset is added to every point (stroke points are
// frozen-screen coordinates; Offset maps them into the target bitmap).
void DrawAnnotations(TAgg2D& painter, const std::vector<TInk>& strokes, TPointF offset, const TAnnotationPen& pen);

// The same onto Dest (24- or 32-bit) with a painter of its own; Dest's ClipRect limits it.
void DrawAnnotations(const std::vector<TInk>& strokes, TDIB& dest, TPointF offset, const TAnnotationPen& pen);

}  // namespace capyra
