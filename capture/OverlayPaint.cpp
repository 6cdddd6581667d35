/*
 * Fixes each paint's view from the worker's shown zoom and offset and gathers what the magnifier
 * or normal view draws. The shown values and the strokes are read under StrokeLock.
 */
#include "capture/OverlayPaint.h"

#include <cmath>

namespace capyra {

bool BeginOverlayPaint(TOverlayState& s) {
  double zoom;
  TPointF offset;
  {
    std::lock_guard<std::mutex> lock(s.StrokeLock);
    zoom = s.ShownZoom;
    offset = s.ShownOffset;
  }
  zoom = std::nearbyint(zoom * 65536) / 65536;
  const float single = static_cast<float>(zoom);
  // Zoom 3 with offset (12.4, 7.6) paints at (12, 8); at zoom 2.5 the fractions stay.
  if (single == std::trunc(single)) offset = TPointF{std::nearbyint(offset.X), std::nearbyint(offset.Y)};
  s.Paint = TViewMapping{zoom, offset};
  return zoom > 1 || s.ZoomMode;
}

std::vector<TInk> SnapshotStrokes(TOverlayState& s) {
  std::lock_guard<std::mutex> lock(s.StrokeLock);
  return s.Strokes;
}

TMagnifierScene MagnifierSceneOf(const TOverlayState& s, const TDIB* frozen) {
  return TMagnifierScene{frozen, s.Paint, MagnifierFilter, s.SampleCorners, s.SampleColor,
                         s.FrameCount.load()};
}

TNormalViewScene NormalSceneOf(const TOverlayState& s, const TDIB* screen, const TDIB* mascot,
                               const std::vector<TInk>& strokes) {
  // The scene keeps the address of strokes, not a copy.
  return TNormalViewScene{screen, mascot, s.MascotRect, s.MascotAlpha.load(), &strokes,
                          CurrentPen(s)};
}

}  // namespace capyra
