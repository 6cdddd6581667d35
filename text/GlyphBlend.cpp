#include "text/GlyphBlend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/QuickFontCache.h"
#include "text/QuickFontGamma.h"

namespace capyra {

namespace {

int32_t FloorDiv3(int32_t a) { return a >= 0 ? a / 3 : -((-a + 2) / 3); }

inline void BlendByte(uint8_t& d, int32_t cov, int32_t target, int32_t w16, const uint16_t* t1, const uint8_t* t2) {
  const int32_t lin = t1[d];
  const int32_t f = cov * w16;
  d = t2[lin + (((target - lin) * f + 32768) >> 16)];
}

}  // namespace

void BlendGlyphMask(const TGlyphBlendTarget& target, const TQuickGlyphMask& mask, int32_t firstColumn,
                    int32_t columns, double x, int32_t top, const uint16_t color[4], int32_t weight) {
  if (!mask.Bits || columns <= 0 || mask.Height <= 0 || weight <= 0 || !std::isfinite(x)) return;
  if (std::fabs(x) > 1e8) return;
  const auto& tables = GammaTables();
  const uint16_t* t1 = tables.T1;
  const uint8_t* t2 = tables.T2();
  // Weight on a 0..65536 scale per unit of coverage x 255.
  const int32_t w16 = static_cast<int32_t>(std::lround(weight * 65536.0 / (255.0 * 4095.0)));

  double start = std::floor(x);
  int32_t fw = static_cast<int32_t>(std::lround((x - start) * 256));
  if (fw == 256) {
    start += 1;
    fw = 0;
  }
  const int32_t s = static_cast<int32_t>(start);
  const int32_t total = columns + (fw ? 1 : 0);
  const int32_t px0 = FloorDiv3(s);
  const int32_t phase = s - 3 * px0;
  const int32_t px1 = FloorDiv3(s + total - 1) + 1;  // exclusive
  const int32_t pxStart = std::max(px0, 0), pxEnd = std::min(px1, target.Width);
  const int32_t rowStart = std::max(0, -top), rowEnd = std::min(mask.Height, target.Height - top);
  if (pxStart >= pxEnd || rowStart >= rowEnd) return;

  const int32_t n = (pxEnd - pxStart) * 3;
  // Reused between calls: text is drawn on the main thread only.
  static std::vector<uint8_t> cov;
  if (cov.size() < static_cast<size_t>(n)) cov.resize(static_cast<size_t>(n));
  const bool rgb = !target.Bgr;
  for (int32_t r = rowStart; r < rowEnd; ++r) {
    const uint8_t* src = mask.Row(r) + firstColumn;
    bool any = false;
    for (int32_t j = 0; j < n; ++j) {
      const int32_t m = 3 * (pxStart - px0) + j - phase;
      int32_t v = 0;
      if (m >= 0 && m < total) {
        const int32_t cur = m < columns ? src[m] : 0;
        const int32_t before = m >= 1 ? src[m - 1] : 0;
        v = fw ? (cur * (256 - fw) + before * fw + 128) >> 8 : cur;
      }
      cov[static_cast<size_t>(j)] = static_cast<uint8_t>(v);
      any |= v != 0;
    }
    if (!any) continue;
    uint8_t* d = target.Pixels + static_cast<intptr_t>(top + r) * target.Stride + static_cast<intptr_t>(pxStart) * 4;
    const uint8_t* c = cov.data();
    if (target.Greyscale) {
      for (int32_t p = pxStart; p < pxEnd; ++p, d += 4, c += 3) {
        const int32_t g = (c[0] + c[1] + c[2] + 1) / 3;
        if (!g) continue;
        BlendByte(d[0], g, color[0], w16, t1, t2);
        BlendByte(d[1], g, color[1], w16, t1, t2);
        BlendByte(d[2], g, color[2], w16, t1, t2);
        BlendByte(d[3], g, color[3], w16, t1, t2);
      }
    } else {
      for (int32_t p = pxStart; p < pxEnd; ++p, d += 4, c += 3) {
        const int32_t cr = rgb ? c[0] : c[2];
        const int32_t cb = rgb ? c[2] : c[0];
        if (cb) BlendByte(d[0], cb, color[0], w16, t1, t2);
        if (c[1]) BlendByte(d[1], c[1], color[1], w16, t1, t2);
        if (cr) BlendByte(d[2], cr, color[2], w16, t1, t2);
      }
    }
  }
}

void DrawLaidOutText(TQuickInternalFont& font, const TQuickTextRecord& record, const TDrawTextCharInfo* chars,
                     size_t count) {
  if (!record.Pixels || record.Width <= 0 || record.Height <= 0) return;
  const auto& tables = GammaTables();
  TGlyphBlendTarget target;
  target.Pixels = record.Pixels;
  target.Stride = record.Stride;
  target.Width = record.Width;
  target.Height = record.Height;
  target.Greyscale = FontSmoothing().Greyscale || (record.Flags & QT_Greyscale);
  target.Bgr = FontSmoothing().Bgr;
  uint16_t textColor[4];
  for (int i = 0; i < 4; ++i) textColor[i] = tables.T1[record.Color[i]];

  for (size_t i = 0; i < count; ++i) {
    const TDrawTextCharInfo& ci = chars[i];
    const TQuickGlyph* g = ci.Glyph;
    if (!g) continue;
    const uint16_t* color = ci.ColorIndex < 216 ? tables.Cube[ci.ColorIndex] : textColor;
    const TQuickGlyphMask& mk = g->Mask;
    if (mk.Width > 0) {
      BlendGlyphMask(target, mk, 0, mk.Width, ci.X + mk.OriginX, ci.Baseline + mk.OriginY, color, ci.Weight);
    }
    if (ci.Underline) {
      const TQuickGlyphMask& line = font.UnderlineMask();
      const int32_t width = std::min(line.Width, std::max<int32_t>(9, static_cast<int32_t>(g->Advance) - 6));
      const double inkCentre = mk.Width > 0 ? ci.X + mk.OriginX + mk.Width / 2.0 : ci.X + g->Advance / 2;
      BlendGlyphMask(target, line, 0, width, std::round(inkCentre - width / 2.0), ci.Baseline + g->Depth, color,
                     ci.Weight);
    }
  }
}

}  // namespace capyra
