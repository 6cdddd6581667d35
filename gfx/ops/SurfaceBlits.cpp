// DrawToDC and AlphaBlendToDC. With no device contexts on this platform, the target is
// another bitmap (the platform layer hands its surfaces over as bitmaps):
//  DrawToDC: an opaque 1:1 copy, exactly CopyTo (palette and 16-bit pictures are looked
//    up, a 32-bit target receives opaque pixels from narrower sources).
//  AlphaBlendToDC: constant alpha ca = min(|Alpha|, 255) on all channels,
//    - with per-pixel alpha (32-bit source, Alpha >= 0): the source scaled by ca,
//      s' = round(s * ca / 255) on all four channels, then premultiplied over,
//      d := min(255, s' + round(d * (255 - s'.A) / 255)); a 32-bit target's alpha too;
//    - without: a constant-alpha mix d := round((ca * s + (255 - ca) * d) / 255), a
//      24-bit source counting as opaque (s.A = 255) for a 32-bit target's alpha.
//  Other bit counts than 24 and 32 on either side draw nothing.
#include <algorithm>
#include <cstdlib>

#include "gfx/PixelClip.h"
#include "gfx/ops/PixelOps.h"

namespace capyra {

namespace {

inline int Div255(int v) { return (v + 127) / 255; }

}  // namespace

void DrawToDC(const TDIB& src, TDIB& dest, int32_t x, int32_t y, TRect s) { CopyTo(src, dest, x, y, s); }

void AlphaBlendToDC(const TDIB& src, TDIB& dest, int32_t x, int32_t y, int32_t alpha, TRect s) {
  const int32_t ca = std::min(std::abs(std::max(alpha, -255)), 255);
  const int32_t sBits = src.BitCount(), dBits = dest.BitCount();
  if (ca == 0 || (sBits != 24 && sBits != 32) || (dBits != 24 && dBits != 32) || src.Empty() || dest.Empty()) return;
  if (!ClipCopy(src, dest, x, y, s)) return;
  const bool perPixel = sBits == 32 && alpha >= 0;
  const int32_t sp = sBits / 8, dp = dBits / 8;
  const uint8_t* sBase = src.Bits();
  uint8_t* dBase = dest.Bits();
  for (int32_t j = 0; j < s.Height(); ++j) {
    const uint8_t* sq = PixelAddress(const_cast<uint8_t*>(sBase), src, s.Left, s.Top + j);
    uint8_t* dq = PixelAddress(dBase, dest, x, y + j);
    for (int32_t i = 0; i < s.Width(); ++i, sq += sp, dq += dp) {
      const int sa = sp == 4 ? sq[3] : 255;
      if (perPixel) {
        const int scaledA = Div255(sa * ca);
        for (int c = 0; c < dp; ++c) {
          const int sc = c < 3 ? sq[c] : sa;
          dq[c] = static_cast<uint8_t>(std::min(255, Div255(sc * ca) + Div255(dq[c] * (255 - scaledA))));
        }
      } else {
        for (int c = 0; c < dp; ++c) {
          const int sc = c < 3 ? sq[c] : sa;
          dq[c] = static_cast<uint8_t>(Div255(ca * sc + (255 - ca) * dq[c]));
        }
      }
    }
  }
}

}  // namespace capyra
