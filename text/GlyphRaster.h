#pragma once
// Turns a FreeType outline into 8-bit coverage with AGG's scanline rasteriser: scaled to
// sub-pixel columns, slanted, optionally emboldened by the contour generator.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>

#include "text/GlyphCoverage.h"

namespace capyra {

struct TGlyphShape {
  double InvSupersampling = 1;  // x is multiplied by this (1 / the horizontal factor)
  double Italic = 0;            // columns moved right per row above the baseline
  double StrokeWidth = 0;       // contour offset width; 0 leaves the outline as it is
  double StrokeXScale = 1;      // x is divided by this while the contour is made
  uint32_t Flags = 0;           // font flag bits choosing the stroke join
  // Largest ink box accepted (columns, rows): a damaged font may describe outlines of any
  // size, and drawing them would take memory and time without bound.
  double MaxWidth = 1 << 14, MaxHeight = 1 << 14;
};

// Coverage of the outline with margins for an effect kernel of the given size; false
// (coverage empty) when the outline has no points or cannot be processed.
bool RasteriseOutline(const FT_Outline& outline, const TGlyphShape& shape, int32_t kernelWidth,
                      int32_t kernelHeight, TGlyphCoverage& coverage);

}  // namespace capyra
