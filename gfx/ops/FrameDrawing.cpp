#include "gfx/ops/FrameDrawing.h"

#include "gfx/PixelClip.h"
#include "gfx/ops/BmpLists.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {
// Premultiplied source-over of a 32-bit rectangle onto a 24-bit bitmap (the stand-in for
// blending onto a platform canvas): d = s + d * (255 - a) / 255.
void BlendOnto24(const TDIB& src, TDIB& dest, int32_t x, int32_t y, TRect s) {
  TRect d = MakeSizedRect(x, y, s.Width(), s.Height());
  if (!dest.ClipToClip(d)) return;
  // Keep the destination inside the pixel array whatever the clip rectangle says.
  d = Intersect(d, PixelBounds(dest));
  if (d.IsEmpty()) return;
  const int32_t sx0 = s.Left + (d.Left - x), sy0 = s.Top + (d.Top - y);
  for (int32_t row = 0; row < d.Height(); ++row) {
    const uint8_t* sp = src.ScanLine(sy0 + row) + static_cast<intptr_t>(sx0) * 4;
    uint8_t* dp = dest.ScanLine(d.Top + row) + static_cast<intptr_t>(d.Left) * 3;
    for (int32_t col = 0; col < d.Width(); ++col, sp += 4, dp += 3) {
      const uint32_t inv = 255u - sp[3];
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = sp[c] + (dp[c] * inv + 127u) / 255u;
        dp[c] = static_cast<uint8_t>(v > 255u ? 255u : v);
      }
    }
  }
}
}  // namespace

void DrawFrame(const TDIBmp& strip, TDIB& dest, int32_t x, int32_t y, int32_t index) {
  if (strip.Empty() || dest.Empty() || strip.Compressed()) return;
  const TRect frame = FrameRect(strip, index);
  // Only the part of the frame that lies inside the strip is drawn, at its own place.
  const TRect s = Intersect(frame, strip.BoundsRect());
  if (s.IsEmpty()) return;
  x += s.Left - frame.Left;
  y += s.Top - frame.Top;
  if (strip.DrawMode() != TDIBmpDrawMode::dmAlphaBlend || strip.BitCount() != 32) {
    CopyTo(strip, dest, x, y, s);
  } else if (dest.BitCount() == 32) {
    BlendOver(strip, dest, x, y, 256, s);
  } else if (dest.BitCount() == 24) {
    BlendOnto24(strip, dest, x, y, s);
  }
}

}  // namespace capyra
