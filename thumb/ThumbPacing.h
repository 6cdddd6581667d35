#pragma once
// When the thumbnail draws. It breathes only while somebody may look at it, and at rest
// (nothing flies, follows, shrinks or fades) it draws at most 30 frames a second and only
// frames in which a corner has moved visibly. Its clock still advances by every tick.
#include "gfx/Geometry.h"

namespace capyra {

// What decides whether the thumbnail keeps running.
struct TThumbWatch {
  bool MainActive = true;      // the main window is the active window
  bool PointerInside = false;  // the pointer is over the thumbnail
  bool ScreenSaverOn = false;
  bool Moving = false;     // flying to its place, following the main window or changing size
  bool Dragging = false;   // the capture is being dragged out
  bool Animating = false;  // the show or hide animation runs
};

// Whether the thumbnail keeps its frames coming. Its own movements always run; at rest it
// breathes while the main window is active or the pointer is over it, never under the
// screen saver.
bool ThumbRuns(const TThumbWatch& w);

class TRestPacer {
 public:
  static constexpr double kRestFrameMs = 1000.0 / 30;
  // The shared clock reports whole milliseconds a tick (60 Hz ticks arrive as 16 ms), so
  // two 60 Hz ticks count 32 ms: that much short of the pace still counts as the pace.
  static constexpr double kClockGrainMs = 1.5;
  static constexpr double kVisibleMove = 0.25;  // pixels a corner must move to be redrawn

  // One tick of DeltaMs with the corners where the tick puts them; true when this tick
  // draws. Away from rest every tick draws. At rest a tick draws once a 30-a-second frame
  // time has passed since the last drawn frame and a corner has moved a quarter of a pixel
  // since then.
  bool Tick(double deltaMs, const TPointF corners[4], bool atRest);

 private:
  double sinceDrawn_ = 0;
  TPointF drawn_[4]{};
  bool anyDrawn_ = false;
};

}  // namespace capyra
