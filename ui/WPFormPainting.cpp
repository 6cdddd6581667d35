#include "ui/WPFormPainting.h"

#include "gfx/ops/PixelOps.h"
#include "ui/WallPaper.h"

namespace capyra {

void TWPForm::Paint() {
  TDIB* dib = Canvas().DIB;
  if (!dib || dib->ClipRect().IsEmpty()) return;
  if ((Options & wpPlainBackground) || WallPaper.Empty()) {
    FillRect(*dib, dib->ClipRect(), Color, 256);
  } else {
    // The tiling starts at the window's corner so that the tiles line up with the frame.
    const TRect b = NCBorder();
    TileNine(*dib, WallPaper, Border, TRect{-b.Left, -b.Top, Width() + b.Right, Height() + b.Bottom});
  }
  if (OnPaint) OnPaint(*this);
}

void TWPForm::PaintFrame(TDIB& window) {
  const TRect b = NCBorder();
  PaintFrameRing(window, window.Width(), window.Height(), b, WallPaper, Border, Color);
}

}  // namespace capyra
