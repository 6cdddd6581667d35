/*
 * Builds the annotation line colour from the pen and draws every stroke after the selection onto a
 * bitmap. It either uses the caller's painter as it is, or attaches a new painter to the
 * destination and clips it to the destination's clip rectangle. The colour's alpha falls as the
 * pen size grows.
 */
#include "capture/Annotations.h"

#include <algorithm>

#include "capture/Strokes.h"

namespace capyra {

TAnnotationPen CurrentPen(const TOverlayState& s) {
  return TAnnotationPen{s.PenSize.load(), s.PenWidth.load(), InkColor};
}

uint32_t AnnotationColor(const TAnnotationPen& pen) {
  // Size 6 gives 256, clamped to 255 (opaque); size 17 gives 256 − 110 = 146; size 1 gives 306,
  // clamped to 255.
  const int32_t a = std::clamp(RoundEven(256.0f - (pen.Size - 6.0f) * 10.0f), 0, 255);
  return (static_cast<uint32_t>(a) << 24) | (pen.InkColor & 0xFFFFFFu);
}

void DrawAnnotations(TAgg2D& painter, const std::vector<TInk>& strokes, TPointF offset, const TAnnotationPen& pen) {
  painter.LineWidth(pen.Width);
  painter.LineColor(AnnotationColor(pen));
  // Starts at 1 because stroke 0 is the selection outline, never drawn as ink.
  for (size_t i = 1; i < strokes.size(); ++i) {
    TPoly q = DrawingPoints(strokes[i], true);
    if (q.empty()) continue;
    // The painter sees output pixels only after the offset is added; the stroke's own points are
    // left unchanged.
    for (TPointF& p : q) p = TPointF{p.X + offset.X, p.Y + offset.Y};
    if (IsRectangle(strokes[i])) {
      painter.Polygon(q, TAgg2D::StrokeOnly);
    } else {
      painter.Polyline(q);
    }
  }
}

void DrawAnnotations(const std::vector<TInk>& strokes, TDIB& dest, TPointF offset, const TAnnotationPen& pen) {
  TAgg2D painter;
  // If the bitmap cannot be attached, or the clip box is empty, nothing is drawn and the caller
  // gets no signal.
  if (!painter.Attach(&dest)) return;
  const TRect c = Intersect(dest.ClipRect(), dest.BoundsRect());
  if (c.IsEmpty()) return;
  // The rasteriser clips at the right and bottom edges, so the renderers' inclusive edge
  // pixels get no coverage.
  painter.ClipBox(c.Left, c.Top, c.Right, c.Bottom);
  DrawAnnotations(painter, strokes, offset, pen);
}

}  // namespace capyra
