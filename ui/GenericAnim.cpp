#include "ui/GenericAnim.h"

#include <algorithm>
#include <cmath>

#include "gfx/ScratchPool.h"
#include "gfx/ops/Borders.h"
#include "gfx/ops/BoxFilter.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/ops/Resample.h"
#include "gfx/ops/Warp.h"

namespace capyra {

namespace {
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

double FadeFactor(int32_t style, double p) {
  if (style == 0) return std::max(1 - p, 0.0);
  if (style == 2) return 0.002 * (std::pow(501.0, 1 - p) - 1);
  return (std::pow(2.5, 1 - 2.5 * p) - 1) * 2 / 3 + 0.5;
}
}  // namespace

TShowHideGeometry ShowHideGeometry(int32_t style, double p, int32_t w, int32_t h, TPointF zoom) {
  TShowHideGeometry g;
  g.Fade = FadeFactor(style, p);
  if (style == 0 || p <= 0) {
    g.Target = TRect{0, 0, w, h};
    return g;
  }
  const int32_t e = RoundHalfEven(p * 16.666666666666668);
  g.Kernel = e + 1;
  g.Margin = g.Kernel / 2 + 1;
  g.Offset = (g.Kernel & 1) ? g.Margin : g.Margin - 0.5;
  const double o = g.Offset;
  const double pw = w + 2.0 * g.Margin, ph = h + 2.0 * g.Margin;
  if (style == 1 || style == 2) {
    const double k = std::pow(3.0, p / 4) - 1;
    const double u = 1 - k * 0.5;
    const double grow = 1 / u - 1;
    g.Scale = u;
    g.ShiftX = w * 0.5 - (w * 0.5 + o - zoom.X * grow) * u;
    g.ShiftY = h * 0.5 - (h * 0.5 + o - zoom.Y * grow) * u;
    g.Target = TRect{RoundHalfEven(g.ShiftX) + 1, RoundHalfEven(g.ShiftY) + 1, RoundHalfEven(pw * u + g.ShiftX) - 1,
                     RoundHalfEven(ph * u + g.ShiftY) - 1};
    return g;
  }
  const double c = (std::pow(3.0, p / 4) - 1) * 0.25;
  const double ct = style == 3 ? 2.25 * c : c;
  const double cb = style == 4 ? 2.25 * c : c;
  g.Quad[0] = TPointF{-o + pw * ct, -o + ph * ct};
  g.Quad[1] = TPointF{pw - o - pw * ct, -o + ph * ct};
  g.Quad[2] = TPointF{pw - o - pw * cb, ph - o - ph * cb};
  g.Quad[3] = TPointF{-o + pw * cb, ph - o - ph * cb};
  // The largest axis-aligned box inside the trapezoid, one pixel in from its rounded edges.
  g.Target = TRect{RoundHalfEven(std::max(g.Quad[0].X, g.Quad[3].X)) + 1, RoundHalfEven(g.Quad[0].Y) + 1,
                   RoundHalfEven(std::min(g.Quad[1].X, g.Quad[2].X)) - 1, RoundHalfEven(g.Quad[3].Y) - 1};
  return g;
}

void RenderShowHideEffect(TDIB& buffer, int32_t style, double p, TPointF zoom) {
  if (p <= 0 || buffer.Empty() || buffer.BitCount() != 32) return;
  const int32_t w = buffer.Width(), h = buffer.Height();
  const TRect d{0, 0, w, h};
  const TShowHideGeometry g = ShowHideGeometry(style, p, w, h, zoom);
  if (style != 0) {
    const int32_t m = g.Margin, pw = w + 2 * m, ph = h + 2 * m;
    // The picture padded with transparent black, with room for the filter window around
    // it, blurred in place: the blur of the padded picture is the inner pw x ph.
    const int32_t before = (g.Kernel - 1) / 2, after = g.Kernel - 1 - before;
    TDIBmp* padded = AcquireScratch(pw + g.Kernel - 1, ph + g.Kernel - 1, true);
    CopyWithBorder(buffer, *padded, 0, 0, false, TRect{before + m, before + m, after + m, after + m}, d);
    if (g.Kernel > 1)
      BoxFilter(*padded, TRect{0, 0, pw + g.Kernel - 1, ph + g.Kernel - 1}, TPoint{g.Kernel, g.Kernel},
                TPoint{before, before});
    FillOutside(buffer, g.Target, 0, 256);
    const TRect blurred{before, before, before + pw, before + ph};
    if (style == 1 || style == 2) {
      ResampleTo(*padded, buffer, blurred, kInterpLinear, g.ShiftY, g.ShiftX, g.Scale, g.Scale, d);
    } else {
      const double l = before, t = before, r = before + pw, bt = before + ph;
      const TPointF srcQuad[4] = {{l, t}, {r, t}, {r, bt}, {l, bt}};
      WarpQuad(*padded, buffer, blurred, kInterpLinear, g.Quad, srcQuad, d);
    }
    ReleaseScratch(padded);
  }
  if (g.Fade < 1) MultiplyRect(buffer, d, std::max(g.Fade, 0.0));
}

}  // namespace capyra
