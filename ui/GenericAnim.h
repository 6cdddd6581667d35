#pragma once
// The show/hide effect of animated layered forms: at progress p (0 shown, 1 hidden) the
// freshly painted buffer is blurred, shrunk or tilted, and faded.
#include <cstdint>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

struct TShowHideGeometry {
  int32_t Kernel = 1;    // box filter size f (1 = no blur)
  int32_t Margin = 1;    // transparent padding L on every side of the blurred copy
  double Offset = 1;     // o: where the padded copy's content starts
  double Scale = 1;      // u (uniform shrink)
  double ShiftX = 0, ShiftY = 0;
  TRect Target;          // what is kept of the buffer; outside it is cleared
  TPointF Quad[4];       // tilt styles: the corners the padded copy lands on
  double Fade = 1;       // a >= 1: no fading
};

// Styles: 0 fade only; 1 and 2 blur and shrink (2 fades differently); 3 and 4 blur and
// tilt with the top (3) or bottom (4) edge pulled in more. Zoom moves the shrink's centre.
TShowHideGeometry ShowHideGeometry(int32_t style, double progress, int32_t width, int32_t height, TPointF zoom);

// Post-processes the whole 32-bit premultiplied buffer for the given progress; nothing at
// progress 0 or below.
void RenderShowHideEffect(TDIB& buffer, int32_t style, double progress, TPointF zoom);

}  // namespace capyra
