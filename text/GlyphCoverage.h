#pragma once
// An 8-bit coverage buffer of one glyph while it is made: rasterised, filtered, trimmed.
// Columns are sub-pixel columns (a third of a pixel), rows are pixel rows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace capyra {

struct TGlyphCoverage {
  int32_t Width = 0, Height = 0;
  // Column 0 lies OriginX sub-pixel columns right of the glyph origin; row 0 is drawn
  // OriginY rows below the baseline row (the row whose bottom edge is the baseline).
  int32_t OriginX = 0, OriginY = 0;
  std::vector<uint8_t> Pixels;  // Width * Height

  void Reset(int32_t w, int32_t h) {
    Width = w;
    Height = h;
    Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  }
  uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width); }
  const uint8_t* Row(int32_t y) const { return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width); }
};

}  // namespace capyra
