#pragma once
// One round of the overlay worker and its parts: stroke sampling, the mascot fade and
// the easing of the view towards its target.
#include <cstdint>

#include "capture/CatchHost.h"
#include "capture/OverlayState.h"

namespace capyra {

// Mascot opacity after the fade counter reached Fade (10 per tick): 255 at 0, 0 at 500.
int32_t MascotAlphaAt(int32_t fade);

// Advances every freehand stroke that still follows the pointer by one tick; P is the
// pointer in frozen-screen coordinates. Takes StrokeLock itself.
void StepStrokes(TOverlayState& s, TPointF p, TRepaintTarget& host);

// Moves the shown zoom and offset 20 % towards their targets. Call with StrokeLock held.
// Returns whether anything was still moving (the whole view then needs a repaint).
bool EaseView(TOverlayState& s);

// One worker tick without the frame wait.
void CatchTick(TOverlayState& s, TCatchHost& host);

}  // namespace capyra
