#include "ui/CommonQuickControls.h"

#include "gfx/ops/BmpLists.h"
#include "gfx/ops/FrameDrawing.h"

namespace capyra {

int32_t BorderLineCount(TQuickBorderStyle style) {
  using enum TQuickBorderStyle;
  switch (style) {
    case bsNone:
    case bsUnknown:
    case bsRaised:
      return 0;
    case bsDouble:
    case bsFlatDouble:
    case bsOpaqueDouble:
    case bsMiterDouble:
    case bsColorDouble:
    case bsOutlineDouble:
    case bsOpaqueDoubleAlt:
      return 2;
    default:
      return 1;
  }
}

TQuickPaintBox::TQuickPaintBox() {
  SetPaintFlags(PaintFlags() | pfNoFlicker);
  SetBounds(TRect{0, 0, 64, 64});
}

void TQuickPaintBox::SetBorderStyle(TQuickBorderStyle style) {
  borderStyle_ = style;
  UpdateBorderWidth();
}


void TQuickPaintBox::UpdateBorderWidth() {
  const int32_t w = Metrics().ThinLineWidth * BorderLineCount(borderStyle_);
  if (w == borderWidth_) return;
  Invalidate();
  borderWidth_ = w;
  InvalidatePaintList();
  Invalidate();
}

TRect TQuickPaintBox::PaintBounds() const {
  return TRect{-borderWidth_, -borderWidth_, Width() + borderWidth_, Height() + borderWidth_};
}

void TQuickPaintBox::Paint() {
  if (OnPaint) OnPaint(*this);
}

TQuickBmpList::TQuickBmpList() { SetPaintFlags(PaintFlags() | pfNoFlicker); }

const TDIBmp& TQuickBmpList::Glyph() const {
  return SourceBmpList && SourceBmpList != this ? SourceBmpList->Glyph() : glyph_;
}

void TQuickBmpList::SetGlyph(const TDIBmp& strip) {
  glyph_.Assign(&strip);
  const uint32_t flags = PaintFlags() & ~pfTransparent;
  SetPaintFlags(strip.DrawMode() != TDIBmpDrawMode::dmNormal ? flags | pfTransparent : flags);
  Invalidate();
}

void TQuickBmpList::SetKVIndex(int32_t index) {
  index = ClampFrame(Glyph(), index);
  if (index == kvIndex_) return;
  kvIndex_ = index;
  Invalidate();
}

void TQuickBmpList::Paint() {
  const TDIBmp& g = Glyph();
  if (g.Empty() || !Canvas().DIB) return;
  DrawFrame(g, *Canvas().DIB, 0, 0, kvIndex_);
}

}  // namespace capyra
