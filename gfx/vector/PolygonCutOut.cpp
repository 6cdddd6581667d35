/*
 * Cuts a 32-bit image to a polygon by running the shifted outline through an anti-aliased
 * rasteriser clipped to the image and scaling each pixel by its coverage. Two markers that only
 * move forward, nextRow for rows and x within a row, find whatever the rasteriser skipped, and
 * that is zeroed.
 */
#include "gfx/vector/PolygonCutOut.h"

#include <algorithm>
#include <cstring>

#include "agg_rasterizer_scanline_aa.h"
#include "agg_scanline_p.h"

namespace capyra {

void CutOutPolygon(TDIB& image, const TPoly& outline, TPoint shift) {
  const int32_t w = image.Width(), h = image.Height();
  agg::rasterizer_scanline_aa<> ras;
  ras.clip_box(0, 0, w, h);
  ras.move_to_d(outline[0].X + shift.X, outline[0].Y + shift.Y);
  for (size_t i = 1; i < outline.size(); ++i) ras.line_to_d(outline[i].X + shift.X, outline[i].Y + shift.Y);
  ras.close_polygon();

  const size_t rowBytes = static_cast<size_t>(w) * 4;
  int32_t nextRow = 0;  // rows before this one are done
  // Zeroes rows from nextRow up to but not including last. It runs before each scanline and once
  // with h at the end, so rows above, between and below the polygon end up transparent.
  auto clearRows = [&](int32_t last) {
    for (; nextRow < last; ++nextRow) std::memset(image.ScanLine(nextRow), 0, rowBytes);
  };
  if (ras.rewind_scanlines()) {
    agg::scanline_p8 sl;
    sl.reset(0, w);
    while (ras.sweep_scanline(sl)) {
      const int32_t y = sl.y();
      if (y < 0 || y >= h) continue;
      clearRows(y);
      auto* row = reinterpret_cast<uint8_t*>(image.ScanLine(y));
      int32_t x = 0;  // pixels before x are done
      auto span = sl.begin();
      for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
        const int32_t x0 = std::clamp<int32_t>(span->x, 0, w);
        // A negative length marks a solid span whose pixels all share one cover, covers[0].
        const int32_t len = span->len < 0 ? -span->len : span->len;
        const int32_t x1 = std::clamp<int32_t>(span->x + len, 0, w);
        if (x0 > x) std::memset(row + x * 4, 0, static_cast<size_t>(x0 - x) * 4);
        for (int32_t px = x0; px < x1; ++px) {
          // Cover 0..255 becomes a factor 1..256: 256 keeps the pixel, 1 clears it.
          const unsigned f = (span->len < 0 ? span->covers[0] : span->covers[px - span->x]) + 1u;
          if (f == 256) continue;
          uint8_t* p = row + px * 4;
          // Example: cover 128 gives f = 129, so a byte of 200 becomes 200 * 129 >> 8 = 100. Cover
          // 0 gives f = 1, so even 255 becomes 0.
          for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>((p[c] * f) >> 8);
        }
        x = std::max(x, x1);
      }
      if (x < w) std::memset(row + x * 4, 0, static_cast<size_t>(w - x) * 4);
      nextRow = y + 1;
    }
  }
  clearRows(h);
}

}  // namespace capyra
