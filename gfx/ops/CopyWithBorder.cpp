/*
 * Copies the SrcRect part of the source to (X, Y) of Dest inside a band of
 * Border.Left/Top/Right/Bottom pixels, then writes the result row by row as left band, copied
 * middle and right band, each clipped to Dest. With Replicate set, the bands repeat the nearest
 * edge pixel of the copied area, so corners take the corner pixel; otherwise they are zeroed. When
 * both bitmaps share one image, the source is detached first and the call repeats on that copy.
 */
#include <algorithm>
#include <cstring>

#include "gfx/PixelClip.h"
#include "gfx/ops/Borders.h"

namespace capyra {

void CopyWithBorder(const TDIB& src, TDIB& dest, int32_t x, int32_t y, bool replicate, TRect border, TRect srcRect) {
  if (src.Empty() || dest.Empty() || src.BitCount() != dest.BitCount() || src.PixelSize() < 1) return;
  const int32_t ps = src.PixelSize();
  // Negative border widths count as zero.
  border.Left = std::max(border.Left, 0);
  border.Top = std::max(border.Top, 0);
  border.Right = std::max(border.Right, 0);
  border.Bottom = std::max(border.Bottom, 0);
  // Leave out the part of SrcRect beyond the source, keeping the rest where it would be.
  const TRect s = Intersect(srcRect, PixelBounds(src));
  if (s.IsEmpty()) return;
  // E.g. SrcRect.Left -3 on a source starting at 0 moves X right by 3.
  x += s.Left - srcRect.Left;
  y += s.Top - srcRect.Top;
  const int32_t w = s.Width(), h = s.Height();
  // The written block in dest coordinates, clipped to dest.
  const TRect block{x, y, x + border.Left + w + border.Right, y + border.Top + h + border.Bottom};
  const TRect out = Intersect(block, PixelBounds(dest));
  if (out.IsEmpty()) return;
  // Writing into the image being read could overwrite pixels still needed; the repeated call gets
  // S and the shifted X, Y, so it does not shift them again.
  if (src.Image() == dest.Image()) {
    TDIB copy;
    CopyDetached(src, copy);
    return CopyWithBorder(copy, dest, x, y, replicate, border, s);
  }
  const int32_t innerLeft = x + border.Left, innerRight = innerLeft + w;
  for (int32_t dy = out.Top; dy < out.Bottom; ++dy) {
    uint8_t* d = dest.ScanLine(dy);
    int32_t ry = dy - (y + border.Top);
    // Rows above or below the copied area belong to the top or bottom band.
    const bool inside = ry >= 0 && ry < h;
    if (!inside && !replicate) {
      std::memset(d + static_cast<intptr_t>(out.Left) * ps, 0, static_cast<size_t>(out.Width()) * ps);
      continue;
    }
    // Clamping makes the top band repeat the first copied row and the bottom band the last.
    ry = std::clamp(ry, 0, h - 1);
    const uint8_t* sr = src.ScanLine(s.Top + ry) + static_cast<intptr_t>(s.Left) * ps;
    const int32_t l0 = out.Left, l1 = std::min(out.Right, innerLeft);
    for (int32_t dx = l0; dx < l1; ++dx) {
      if (replicate) std::memcpy(d + static_cast<intptr_t>(dx) * ps, sr, static_cast<size_t>(ps));
      else std::memset(d + static_cast<intptr_t>(dx) * ps, 0, static_cast<size_t>(ps));
    }
    const int32_t m0 = std::max(out.Left, innerLeft), m1 = std::min(out.Right, innerRight);
    if (m1 > m0) {
      std::memcpy(d + static_cast<intptr_t>(m0) * ps, sr + static_cast<intptr_t>(m0 - innerLeft) * ps,
                   static_cast<size_t>(m1 - m0) * ps);
    }
    const int32_t r0 = std::max(out.Left, innerRight), r1 = out.Right;
    const uint8_t* last = sr + static_cast<intptr_t>(w - 1) * ps;
    for (int32_t dx = r0; dx < r1; ++dx) {
      if (replicate) std::memcpy(d + static_cast<intptr_t>(dx) * ps, last, static_cast<size_t>(ps));
      else std::memset(d + static_cast<intptr_t>(dx) * ps, 0, static_cast<size_t>(ps));
    }
  }
}

}  // namespace capyra
