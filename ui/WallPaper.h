#pragma once
// Nine-tile wallpapers: a bitmap split by a border into corners (drawn once), edges and a
// centre (repeated, not stretched) covering a rectangle.
#include "gfx/DIBmp.h"

namespace capyra {

// Covers Dest (coordinates of dest; drawing is clipped to its clip rectangle) with the
// wallpaper cut by Border (left, top, right and bottom widths). A 32-bit wallpaper is
// composed by its alpha, other depths are copied.
void TileNine(TDIB& dest, const TDIB& wallpaper, const TRect& border, const TRect& area);

}  // namespace capyra
