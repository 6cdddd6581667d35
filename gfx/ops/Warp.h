#pragma once
// Perspective warp of a quadrilateral of one bitmap onto a quadrilateral of another.
#include <cstdint>

#include "gfx/DIBmp.h"
#include "gfx/kernels/InterpolationCodes.h"

namespace capyra {

// Maps the quadrilateral srcQuad (corners in source pixels; pixel i covers [i, i + 1))
// of src onto dstQuad of dest by the perspective transform the two quadrilaterals define
// (corner k onto corner k). A destination pixel is written when its centre lies inside
// dstQuad and inside destRect (and dest) and the source point it maps to lies inside
// srcRect; only pixels of srcRect are read (edge pixels repeat for the outer taps).
// Interp: nearest, linear or cubic (others sample as cubic). 24- and 32-bit bitmaps of
// equal bit count; degenerate quadrilaterals draw nothing.
// The transform WarpQuad uses, taking dstQuad's corners onto srcQuad's:
// u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1), v = (h3 x + h4 y + h5) / (h6 x + h7 y + 1).
// False for degenerate quadrilaterals.
bool QuadTransform(const TPointF dstQuad[4], const TPointF srcQuad[4], double h[8]);

struct TWarpOptions {
  // Every pixel of destRect (within dest) that the warp does not draw becomes transparent
  // black in the same sweep: the bytes of clearing destRect and then warping, with each
  // pixel written once.
  bool ClearOutside = false;
  // A cubic warp close to 1:1 (WarpNearOneToOne) samples in two one-dimensional passes,
  // rows and then columns, instead of 4 x 4 taps per pixel: the same cubic, cheaper. Its
  // taps lean with the turn, so on a turned picture hard edges come out up to some 18
  // levels from the 2-D kernel's (at 6 degrees; under one level on average); the same
  // pixels are drawn. Off keeps the 2-D kernel.
  bool TwoPassNearOneToOne = true;
};

// Whether the transform h (as QuadTransform gives it) is close enough to 1:1 over dstQuad
// for the two-pass cubic: scale within 0.8 .. 1.25, turned by at most about 11 degrees,
// and little perspective.
bool WarpNearOneToOne(const double h[8], const TPointF dstQuad[4]);

void WarpQuad(const TDIB& src, TDIB& dest, TRect srcRect, uint32_t interp, const TPointF dstQuad[4],
              const TPointF srcQuad[4], TRect destRect, const TWarpOptions& options = {});

}  // namespace capyra
