#include "ui/WPControl.h"

#include <algorithm>

#include "gfx/ops/PixelOps.h"
#include "ui/WallPaper.h"

namespace capyra {

namespace {
TRect ScaleRect(const TRect& r, int32_t m, int32_t d) {
  return TRect{r.Left * m / d, r.Top * m / d, r.Right * m / d, r.Bottom * m / d};
}
}  // namespace

TWPControl::TWPControl() { SetPaintFlags(PaintFlags() | pfNoFlicker); }

void TWPControl::ScaleBy(int32_t m, int32_t d) {
  if (m <= 0 || d <= 0 || m == d) return;
  if (!WallPaper.Empty()) WallPaper.SetResolution(std::max(WallPaper.Resolution(), 96) * m / d, 0);
  Border = ScaleRect(Border, m, d);
  WindowBorder = ScaleRect(WindowBorder, m, d);
  Invalidate();
}

void TWPControl::Paint() {
  if (OnPaint) return OnPaint(*this);
  TDIB* dib = Canvas().DIB;
  if (!dib) return;
  if (!WallPaper.Empty()) {
    // The tiling starts outside the client area so that the tiles line up with the frame.
    TileNine(*dib, WallPaper, Border,
             TRect{-WindowBorder.Left, -WindowBorder.Top, Width() + WindowBorder.Right, Height() + WindowBorder.Bottom});
  } else if (FillAlpha > 0) {
    FillRect(*dib, dib->ClipRect(), Color, FillAlpha);
  }
}

}  // namespace capyra
