#pragma once
// Clipping shared by the pixel operations.
#include <cstdint>

#include "gfx/DIBmp.h"

namespace capyra {

// The bitmap's pixel array in its origin coordinates.
inline TRect PixelBounds(const TDIB& b) {
  return TRect{-b.OriginX(), -b.OriginY(), b.Width() - b.OriginX(), b.Height() - b.OriginY()};
}

// The clip rectangle, kept inside the pixel array so that a clip rectangle set wider
// than the bitmap can never lead to writes outside it.
inline TRect EffectiveClip(const TDIB& b) { return Intersect(b.ClipRect(), PixelBounds(b)); }

// Destination rectangle rule: R := R n clip; false when nothing is left.
inline bool ClipDest(const TDIB& b, TRect& r) {
  r = Intersect(r, EffectiveClip(b));
  return !r.IsEmpty();
}

// Copy rule: shifts the source rectangle S by the amount (X, Y) lies left of or above
// the destination's clip and cuts it at the clip's right and bottom. S is first kept
// inside the source's pixel array (moving X, Y along) so that no read leaves it.
bool ClipCopy(const TDIB& src, const TDIB& dest, int32_t& x, int32_t& y, TRect& s);

// Makes `copy` a copy of the bitmap's pixels, origin and clip rectangle in a store of its
// own. An operation whose source and destination share a store reads from it, so that
// no pixel it has written is read again.
void CopyDetached(const TDIB& src, TDIB& copy);

// Address of pixel (X, Y) (origin coordinates).
inline uint8_t* PixelAddress(uint8_t* bits, const TDIB& b, int32_t x, int32_t y) {
  return bits + static_cast<intptr_t>(y) * b.WidthBytes() + static_cast<intptr_t>(x) * b.PixelSize();
}

}  // namespace capyra
