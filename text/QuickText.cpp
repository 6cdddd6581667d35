/*
 * Bridges a bitmap-level text call to the font's cached internal font. It narrows the bitmap to a
 * clip rectangle and moves the text rectangle into clip-relative coordinates, shifted down by the
 * font's YOffset. It then hands a TQuickTextRecord to DrawText, and afterwards moves the measured
 * bounds and character positions back into bitmap coordinates. Without a usable bitmap the record
 * is marked layout-only and the clip stays at zero, so no offsets apply.
 */
#include "text/QuickText.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gfx/DIBmp.h"
#include "text/QuickFont.h"
#include "text/QuickFontCache.h"

namespace capyra {

namespace {

// NaN and infinities map to half of INT32_MAX with their sign, and NaN counts as negative. Finite
// values are clamped to ±1e9 so the cast cannot overflow; for example, 3e12 gives 1000000000.
int32_t RoundToInt(double v) {
  if (!std::isfinite(v)) return v > 0 ? INT32_MAX / 2 : -INT32_MAX / 2;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

}  // namespace

void DrawQuickText(TDIB* bitmap, TQuickFont& font, std::u16string_view text, int32_t alpha, uint32_t color,
                   uint32_t flags, TQuickTextRect& rect, std::vector<TCharPosition>* positions) {
  const uint32_t measure = flags & QT_MeasureMask;
  if (!measure && alpha < 1) return;
  const bool canDraw = bitmap && !bitmap->Empty() && bitmap->BitCount() == 32;
  if (!measure && !canDraw) return;

  // The bounds use origin-shifted coordinates: with OriginX 10 and width 100 they span -10 to 90.
  TRect clip{0, 0, 0, 0};
  if (canDraw) {
    const TRect savedClip = bitmap->ClipRect();
    const TRect bounds{-bitmap->OriginX(), -bitmap->OriginY(), bitmap->Width() - bitmap->OriginX(),
                       bitmap->Height() - bitmap->OriginY()};
    clip = Intersect(savedClip, bounds);
    if (flags & QT_ClipToRect) {
      clip = Intersect(clip, TRect{RoundToInt(rect.X1), RoundToInt(rect.Y1), RoundToInt(rect.X2), RoundToInt(rect.Y2)});
      // No part of the rect is visible, so a measuring call reports an all-zero rect.
      if (clip.IsEmpty()) {
        if (measure) rect = TQuickTextRect{};
        return;
      }
    }
    if (clip.IsEmpty()) clip = TRect{clip.Left, clip.Top, clip.Left, clip.Top};
  }

  TQuickTextRecord r;
  if (canDraw && !clip.IsEmpty()) {
    r.Pixels = bitmap->Bits() + static_cast<intptr_t>(clip.Top) * bitmap->WidthBytes() + static_cast<intptr_t>(clip.Left) * 4;
    r.Stride = bitmap->WidthBytes();
    r.Width = clip.Width();
    r.Height = clip.Height();
  }
  const double yOffset = font.YOffset();
  r.X1 = rect.X1 - clip.Left;
  r.X2 = rect.X2 - clip.Left;
  r.Y1 = rect.Y1 - clip.Top + yOffset;
  r.Y2 = rect.Y2 - clip.Top + yOffset;
  r.Text = text;
  // The 0xAARRGGBB value is split low byte first, so 0xFF102030 becomes B 0x30, G 0x20, R 0x10, A
  // 0xFF.
  r.Color[0] = static_cast<uint8_t>(color);
  r.Color[1] = static_cast<uint8_t>(color >> 8);
  r.Color[2] = static_cast<uint8_t>(color >> 16);
  r.Color[3] = static_cast<uint8_t>(color >> 24);
  r.Alpha = alpha;
  r.Flags = flags;
  if (!canDraw) r.Flags |= QT_LayoutOnly;
  r.XSpacing = font.XSpacing();
  r.YSpacing = font.YSpacing();
  r.MaxXSpacing = font.MaxXSpacing();
  r.Positions = positions;

  TQuickInternalFont* internal = font.Cached();
  internal->DrawText(r);
  if (canDraw) bitmap->Changed();

  if (measure) {
    if (r.Measured) {
      // Layout bounds keep the YOffset shift, while ink bounds have it taken back out. With both
      // measure bits set, the call counts as ink.
      const double yBack = measure == QT_MeasureLayout ? 0 : yOffset;
      rect.X1 = r.Bounds[0] + clip.Left;
      rect.Y1 = r.Bounds[1] + clip.Top - yBack;
      rect.X2 = r.Bounds[2] + clip.Left;
      rect.Y2 = r.Bounds[3] + clip.Top - yBack;
    } else {
      // When nothing was laid out, the rect collapses to zero size at X1, Y1.
      rect.X2 = rect.X1;
      rect.Y2 = rect.Y1;
    }
  }
  if (positions && (flags & QT_CharPositions)) {
    for (auto& p : *positions) {
      p.Left += clip.Left;
      p.Right += clip.Left;
      p.Baseline += clip.Top;
    }
  }
}

}  // namespace capyra
