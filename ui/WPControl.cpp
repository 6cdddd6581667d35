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

namespace {
// One axis of a child form: touching the near edge (0) it stretches by the change when
// allowed; touching the far edge it keeps touching it.
struct TAxisFollow {
  bool Stretch;
  bool TouchesFar;
};
}  // namespace

void TWPControl::BoundsChanged(const TRect& old) {
  const int32_t dw = Width() - old.Width(), dh = Height() - old.Height();
  if (!(Options & wpSnapChildren) || (dw == 0 && dh == 0)) return;
  TSizingContext noSnap;
  noSnap.SnapOn = false;
  for (TQuickControl* child : Children()) {
    auto* form = dynamic_cast<TCustomWPForm*>(child);
    if (!form || !form->ScreenSnap || form->Maximized) continue;
    // The form's window (its frame included) is what touches the panel's edges.
    const TRect r = form->WindowRectOf(form->Bounds());
    const bool stretches = (form->Options & wpSnapHResize) != 0;
    const TAxisFollow x{stretches && form->SizableX() && r.Left <= 0, r.Right >= old.Width()};
    const TAxisFollow y{stretches && form->SizableY() && r.Top <= 0, r.Bottom >= old.Height()};
    TRect n = r;
    // Stretched edges go through the form's own limits and sizing steps.
    if (x.Stretch && dw != 0) n = form->Sizing(TRect{n.Left, n.Top, n.Right + dw, n.Bottom}, TSizingEdge::Right, noSnap);
    if (y.Stretch && dh != 0) n = form->Sizing(TRect{n.Left, n.Top, n.Right, n.Bottom + dh}, TSizingEdge::Bottom, noSnap);
    if (x.TouchesFar) n = Offset(n, Width() - n.Right, 0);
    if (y.TouchesFar) n = Offset(n, 0, Height() - n.Bottom);
    // The panel holds still while such a form moves, as the form's own sizing holds it.
    if (form->FormHost && form->HoldsParentUpdates(r, n)) form->FormHost->HoldParentUpdates();
    form->SetBounds(form->ClientRectOf(n));
  }
}

void TWPControl::PaintFrame(TDIB& window) {
  PaintFrameRing(window, window.Width(), window.Height(), WindowBorder, WallPaper, Border, Color);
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
