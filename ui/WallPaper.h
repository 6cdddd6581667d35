#pragma once
// Nine-tile wallpapers: a bitmap split by a border into corners (drawn once), edges and a
// centre (repeated, not stretched) covering a rectangle.
#include "gfx/DIBmp.h"

namespace capyra {

// Covers Dest (coordinates of dest; drawing is clipped to its clip rectangle) with the
// wallpaper cut by Border (left, top, right and bottom widths). A 32-bit wallpaper is
// composed by its alpha, other depths are copied.
void TileNine(TDIB& dest, const TDIB& wallpaper, const TRect& border, const TRect& area);

// The drawn frame of a window W x H whose client area lies inside Frame (left, top, right
// and bottom widths): tiled from the wallpaper (cut by Border, the tiling covering the
// whole window so that it lines up with the client's), or, without one, a black outer
// line inside which a bevel lit from the top left, in a lighter and a darker tone of
// Color (0xAARRGGBB). The client area is left alone.
void PaintFrameRing(TDIB& dest, int32_t w, int32_t h, const TRect& frame, const TDIB& wallpaper, const TRect& border,
                    uint32_t color);

// The bevel's two tones of a colour: half-way to white and half-way to black.
uint32_t BevelLight(uint32_t color);
uint32_t BevelDark(uint32_t color);

}  // namespace capyra
