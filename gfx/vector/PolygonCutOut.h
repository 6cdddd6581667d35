#pragma once
// The lasso's cut-out, drawn with the vector library's anti-aliased rasteriser.
#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// Scales every pixel of the 32-bit image by the coverage of the polygon (non-zero winding,
// anti-aliased): kept inside, transparent outside, partly transparent along the edge. All
// four bytes scale alike, so premultiplication holds. The outline is moved by shift first.
void CutOutPolygon(TDIB& image, const TPoly& outline, TPoint shift);

}  // namespace capyra
