/*
 * Decides when the thumbnail keeps ticking (ThumbRuns) and, at rest, which ticks draw (TRestPacer,
 * which keeps the last drawn corners and the time since across ticks).
 */
#include "thumb/ThumbPacing.h"

#include <algorithm>
#include <cmath>

namespace capyra {

bool ThumbRuns(const TThumbWatch& w) {
  if (w.Moving || w.Dragging || w.Animating) return true;
  if (w.ScreenSaverOn) return false;
  return w.MainActive || w.PointerInside;
}

bool TRestPacer::Tick(double deltaMs, const TPointF corners[4], bool atRest) {
  sinceDrawn_ += deltaMs;
  bool draw = !atRest || !anyDrawn_;
  // Two 16 ms ticks make 32 ms, past 33.3 − 1.5 = 31.8, so every second tick may draw.
  if (!draw && sinceDrawn_ >= kRestFrameMs - kClockGrainMs) {
    double moved = 0;
    for (int i = 0; i < 4; ++i) moved = std::max(moved, std::hypot(corners[i].X - drawn_[i].X, corners[i].Y - drawn_[i].Y));
    draw = moved >= kVisibleMove;
  }
  if (!draw) return false;
  sinceDrawn_ = 0;
  std::copy(corners, corners + 4, drawn_);
  anyDrawn_ = true;
  return true;
}

}  // namespace capyra
