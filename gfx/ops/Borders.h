#pragma once
// Copies with a synthesised border, and growing or shrinking the canvas with filled or
// replicated margins. Margins are TRect records whose fields are the left, top, right
// and bottom widths.
#include <cstdint>

#include "gfx/DIBmp.h"

namespace capyra {

// Copies SrcRect of src to (X, Y) of dest and surrounds it there with Border.Left,
// Border.Top, Border.Right and Border.Bottom pixels: copies of the nearest edge pixel
// when replicate, else zero bytes (transparent black). Both bitmaps have the same bit
// count (else nothing). Only pixels inside dest are written; the parts of SrcRect
// outside src are left out.
void CopyWithBorder(const TDIB& src, TDIB& dest, int32_t x, int32_t y, bool replicate, TRect border, TRect srcRect);

// Grows (positive margins) or crops (negative margins) the bitmap on each side, keeping
// the picture, then fills the new margins as FillMargins does.
void ExpandCanvas(TDIB& b, TRect margins, int32_t fillMode, uint32_t color);

// Fills the margin bands: fillMode 0 with color, 1 by replicating the inner area's edge
// pixels (corners take the nearest corner pixel); any other value leaves them.
void FillMargins(TDIB& b, TRect margins, int32_t fillMode, uint32_t color);

}  // namespace capyra
