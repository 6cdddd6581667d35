#pragma once
// Blends glyph coverage onto 32-bit pixels in linear light: each touched byte goes through
// T1, moves towards the colour by coverage x weight, and comes back through T2. Sub-pixel
// (LCD) mode gives each colour channel its own column and leaves alpha alone; greyscale
// mode uses the pixel's combined coverage for all four bytes. Main thread only.
#include <cstddef>
#include <cstdint>

#include "text/QuickTextRecord.h"

namespace capyra {

class TQuickInternalFont;
struct TQuickGlyphMask;

struct TGlyphBlendTarget {
  uint8_t* Pixels = nullptr;  // top-left pixel of the area that may be written
  int32_t Stride = 0;
  int32_t Width = 0, Height = 0;
  bool Greyscale = false;
  bool Bgr = false;
};

// Columns [FirstColumn, FirstColumn + Columns) of the mask, column FirstColumn placed at
// sub-pixel column X (fractions interpolated) and row 0 at pixel row Top. Color holds the
// linear B, G, R, A targets; Weight is a linear weight (4095 = full).
void BlendGlyphMask(const TGlyphBlendTarget& target, const TQuickGlyphMask& mask, int32_t firstColumn,
                    int32_t columns, double x, int32_t top, const uint16_t color[4], int32_t weight);

// Draws every laid-out character, with accelerator underlines.
void DrawLaidOutText(TQuickInternalFont& font, const TQuickTextRecord& record, const TDrawTextCharInfo* chars,
                     size_t count);

}  // namespace capyra
