#include "capture/CaptureComposition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "capture/ScreenGrab.h"
#include "capture/Strokes.h"
#include "capture/ThumbnailImage.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/ops/Borders.h"
#include "gfx/ops/BoxFilter.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/vector/PolygonCutOut.h"

namespace capyra {

namespace {

constexpr int32_t kUnsetLeft = 0x1FFFFFFF;
// The background blur: eleven 7 x 7 means, the edges replicated afresh before each.
constexpr int32_t kBlurPasses = 11;
constexpr int32_t kBlurRadius = 3;

// Both rectangles' corners, an empty one's too: a degenerate annotation still marks a place.
TRect Span(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

TRect Widen(const TRect& r, int32_t d) { return TRect{r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

// Where a freehand annotation's ink lies: its points widened by half the pen (the round
// caps) and a pixel of anti-aliasing. Its DirtyRect keeps room for repaints beyond that:
// taken for the ink, it made a picture larger than the selection around ink drawn inside.
TRect InkExtent(const TInk& ink, float penWidth) {
  if (ink.Points.empty()) return ink.DirtyRect;
  double left = ink.Points[0].X, top = ink.Points[0].Y, right = left, bottom = top;
  for (const TPointF& p : ink.Points) {
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    right = std::max(right, p.X);
    bottom = std::max(bottom, p.Y);
  }
  const double reach = penWidth / 2.0 + 1.0;
  return TRect{static_cast<int32_t>(std::floor(left - reach)), static_cast<int32_t>(std::floor(top - reach)),
               static_cast<int32_t>(std::ceil(right + reach)), static_cast<int32_t>(std::ceil(bottom + reach))};
}

// The background: the 32-bit Source (the output rectangle with a replicated border of
// kBlurRadius on every side) blurred in place, then written lightened into Flat without
// the border: each colour c becomes 152 + (96 c) >> 8, a washed-out grey.
void BlurAndLighten(TDIB& source, TDIB& flat) {
  const TRect border{kBlurRadius, kBlurRadius, kBlurRadius, kBlurRadius};
  const TPoint mask{2 * kBlurRadius + 1, 2 * kBlurRadius + 1};
  const TPoint anchor{kBlurRadius, kBlurRadius};
  for (int32_t pass = 0; pass < kBlurPasses; ++pass) {
    FillMargins(source, border, 1, 0);
    BoxFilter(source, source.BoundsRect(), mask, anchor);
  }
  static constexpr uint16_t kWeights[4] = {96, 96, 96, 256};
  static constexpr uint16_t kOffsets[4] = {152 * 256, 152 * 256, 152 * 256, 0};
  const int32_t w = flat.Width();
  ForRowBands(flat.Height(), int64_t{flat.Height()} * w, [&](int32_t first, int32_t last) {
    for (int32_t y = first; y < last; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(source.ScanLine(y + kBlurRadius)) + kBlurRadius;
      WeightRow(src, reinterpret_cast<uint32_t*>(flat.ScanLine(y)), w, kWeights, kOffsets);
    }
  });
}

}  // namespace

TCompositionRects CompositionRects(const TCompositionInput& in, int32_t frameWidth, int32_t frameHeight) {
  TCompositionRects r;
  if (!in.Strokes.empty()) {
    const TInk& sel = in.Strokes[0];
    // The size test sees the overlay's bounds as they were kept: a selection that never
    // got any (its width negative) or one clipped to a sliver counts as none.
    const int32_t size = std::max(sel.DirtyRect.Width(), sel.DirtyRect.Height());
    if (!sel.Points.empty() && size >= kMinSelectionSize) {
      r.S = Intersect(RectPixelBounds(sel), in.CaptureArea);
      r.UseSelection = !r.S.IsEmpty();
      r.Margin = r.UseSelection && !IsRectangle(sel);
    }
  }
  if (!r.UseSelection) {
    r.S = in.CaptureArea;
    r.Margin = false;
  }
  for (size_t i = 1; i < in.Strokes.size(); ++i) {
    if (in.Strokes[i].DirtyRect.Left == kUnsetLeft) continue;
    const TInk& ink = in.Strokes[i];
    TRect a = IsRectangle(ink) ? RectPixelBounds(ink) : InkExtent(ink, in.Pen.Width);
    if (!Inside(a, r.S)) r.Margin = true;
    if (r.Margin) a = Widen(a, kCaptureMargin);
    r.S = Span(r.S, a);
  }
  r.O = Intersect(r.Margin ? Widen(r.S, kCaptureMargin) : r.S, TRect{0, 0, frameWidth, frameHeight});
  return r;
}

TCompositionInput OverlayCompositionInput(TOverlayState& state, const TDIB* frozenScreen, int32_t primaryWidth,
                                          int32_t primaryHeight) {
  TCompositionInput in;
  in.FrozenScreen = frozenScreen;
  in.CaptureArea = CaptureArea;
  in.DesktopOrigin = DesktopOrigin;
  {
    std::lock_guard<std::mutex> lock(state.StrokeLock);
    in.Strokes = state.Strokes;
  }
  in.Pen = CurrentPen(state);
  in.PrimaryWidth = primaryWidth;
  in.PrimaryHeight = primaryHeight;
  return in;
}

TComposedCapture ComposeCapture(const TCompositionInput& in) {
  TComposedCapture out;
  const TDIB* screen = in.FrozenScreen;
  if (!screen || screen->Empty() || (screen->BitCount() != 24 && screen->BitCount() != 32)) return out;
  const TCompositionRects rects = CompositionRects(in, screen->Width(), screen->Height());
  const TRect& o = rects.O;
  if (o.IsEmpty()) return out;
  out.OutputRect = o;
  out.SelectionRect = Offset(rects.S, -o.Left, -o.Top);
  out.StartPoint = TPointF{(rects.S.Left + rects.S.Right) * 0.5 + 2 + in.DesktopOrigin.X,
                           (rects.S.Top + rects.S.Bottom) * 0.5 + 4 + in.DesktopOrigin.Y};
  const int32_t w = o.Width(), h = o.Height();
  const TPoint shift{-o.Left, -o.Top};

  out.CaptureImage = std::make_unique<TDIBmp>(w, h, 32);
  CopyTo(*screen, *out.CaptureImage, 0, 0, o);  // from 24 bits this sets alpha already
  if (screen->BitCount() == 32) SetOpaque(*out.CaptureImage, out.CaptureImage->BoundsRect());
  if (!rects.UseSelection) {
    // Nothing is cut out: the flat picture is the same region without alpha.
    out.FlatImage = std::make_unique<TDIBmp>(w, h, 24);
    CopyTo(*screen, *out.FlatImage, 0, 0, o);
  } else {
    out.FlatImage = std::make_unique<TDIBmp>(w, h, 32);
    // The background starts as the output rectangle with a border for the blur, whose
    // contents do not matter: the first pass replicates the edges into it.
    TDIB background(w + 2 * kBlurRadius, h + 2 * kBlurRadius, 32);
    CopyTo(*out.CaptureImage, background, kBlurRadius, kBlurRadius, out.CaptureImage->BoundsRect());
    CutOutPolygon(*out.CaptureImage, in.Strokes[0].Points, shift);
    BlurAndLighten(background, *out.FlatImage);
    BlendOver(*out.CaptureImage, *out.FlatImage, 0, 0, 256, out.CaptureImage->BoundsRect());
  }

  // The same strokes on both images, moved into output pixels.
  const TPointF offset{static_cast<double>(shift.X), static_cast<double>(shift.Y)};
  DrawAnnotations(in.Strokes, *out.CaptureImage, offset, in.Pen);
  DrawAnnotations(in.Strokes, *out.FlatImage, offset, in.Pen);
  out.FlatImage->SetBitCount(24);
  out.ThumbnailImage = MakeThumbnailImage(*out.CaptureImage, out.SelectionRect, in.PrimaryWidth, in.PrimaryHeight);
  return out;
}

}  // namespace capyra
