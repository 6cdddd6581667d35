/*
 * Sets the pen size, starts the mascot fade and tests for magnified input on the shared state.
 */
#include "capture/OverlayState.h"

namespace capyra {

TMagnifierFilter MagnifierFilter = TMagnifierFilter::Nearest;

void SetPenSize(TOverlayState& s, float size, double pixelsPerInch) {
  s.PenSize.store(size);
  // At 144 pixels per inch, a 6-point pen is 9 pixels wide.
  s.PenWidth.store(static_cast<float>(pixelsPerInch * size / 96.0));
}

void StartMascotFade(TOverlayState& s) {
  int32_t notStarted = -1;
  s.MascotFade.compare_exchange_strong(notStarted, 0);
}

bool MagnifiedInput(const TOverlayState& s) { return s.TargetZoom.load() > 1.0 || s.ZoomMode; }

}  // namespace capyra
