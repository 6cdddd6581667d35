#pragma once
// The overlay's stroke list: reading points for drawing, rectangle bounds and removing
// the newest annotation.
#include <cstdint>

#include "capture/OverlayState.h"

namespace capyra {

// Repaint margin around a pen position: half the pen (at least 4) plus room for round
// caps and anti-aliasing.
int32_t StrokeMargin(float penWidth);

// The points to draw for a stroke. An annotation of exactly one point gets a second one
// 1/1024 pixel to its right, so that it shows as a round dot.
TPoly DrawingPoints(const TInk& ink, bool annotation);

// The pixels between the two corner pixels (points 0 and 2) of a rectangle's outline.
TRect RectangleSelectionPixels(const TPoly& q);

// A rectangle stroke's exact pixel bounds: the pixels between its two corner pixels, right
// and bottom exclusive. Other strokes (and rectangles not yet drawn) keep their DirtyRect.
TRect RectPixelBounds(const TInk& ink);

// For a rectangle stroke: DirtyRect := RectPixelBounds. Nothing for other strokes. Takes
// StrokeLock.
void RectStrokeBounds(TOverlayState& s, int32_t index);

// Backspace and Delete: drops the newest annotation (never the selection). An annotation
// still being drawn is ended first, so ActiveStroke never points past the list. Returns
// whether one was removed. Takes StrokeLock.
bool RemoveNewestAnnotation(TOverlayState& s);

}  // namespace capyra
