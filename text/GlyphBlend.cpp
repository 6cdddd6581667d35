#include "text/GlyphBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "text/QuickFontCache.h"
#include "text/QuickFontGamma.h"

namespace capyra {

namespace {

int32_t FloorDiv3(int32_t a) { return a >= 0 ? a / 3 : -((-a + 2) / 3); }

inline uint32_t BlendValue(uint32_t d, int32_t cov, int32_t target, int32_t w16, const uint16_t* t1,
                           const uint8_t* t2) {
  const int32_t lin = t1[d];
  return t2[lin + (((target - lin) * cov * w16 + 32768) >> 16)];
}

// Remembered blends for one colour and weight: per channel and coverage, the last
// destination byte and its result. Text mostly lands on flat backgrounds, so most blends
// repeat one another.
struct TBlendMemo {
  uint16_t Target[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  int32_t W16 = -1;
  double Gamma = 0;
  uint32_t Entry[4][256];  // 0: empty; else (0x100 | byte) << 8 | result

  TBlendMemo& For(const uint16_t color[4], int32_t w16, const TQuickGammaTables& t) {
    if (w16 == W16 && Gamma == t.Gamma && std::equal(color, color + 4, Target)) return *this;
    W16 = w16;
    Gamma = t.Gamma;
    std::copy(color, color + 4, Target);
    std::memset(Entry, 0, sizeof(Entry));
    return *this;
  }
};

// Blends one row of pixels whose sub-pixel coverage Cov(j) gives for j = 0 .. 3 pixels - 1.
struct TBlendRow {
  const uint16_t* Color;
  int32_t W16;
  const uint16_t* T1;
  const uint8_t* T2;
  TBlendMemo* Memo;
  bool Greyscale;
  bool Bgr;

  uint32_t Blend(int channel, uint32_t d, int32_t cov) const {
    uint32_t& e = Memo->Entry[channel][cov];
    if ((e >> 8) == (0x100u | d)) return e & 0xFF;
    const uint32_t v = BlendValue(d, cov, Color[channel], W16, T1, T2);
    e = ((0x100u | d) << 8) | v;
    return v;
  }

  template <class Cov>
  void Run(uint8_t* d, int32_t pixels, Cov cov) const {
    const int ir = Bgr ? 2 : 0, ib = Bgr ? 0 : 2;
    for (int32_t p = 0; p < pixels; ++p, d += 4) {
      const int32_t c0 = cov(3 * p), c1 = cov(3 * p + 1), c2 = cov(3 * p + 2);
      if (!(c0 | c1 | c2)) continue;
      uint32_t px;
      std::memcpy(&px, d, 4);
      if (Greyscale) {
        const int32_t g = (c0 + c1 + c2 + 1) / 3;
        if (!g) continue;
        uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
          const uint32_t byte = (px >> (8 * i)) & 0xFF;
          out |= Blend(i, byte, g) << (8 * i);
        }
        std::memcpy(d, &out, 4);
        continue;
      }
      const int32_t cs[3] = {c0, c1, c2};
      const int32_t cr = cs[ir], cg = c1, cb = cs[ib];
      const uint32_t b0 = px & 0xFF, b1 = (px >> 8) & 0xFF, b2 = (px >> 16) & 0xFF;
      const uint32_t n0 = cb ? Blend(0, b0, cb) : b0;
      const uint32_t n1 = cg ? Blend(1, b1, cg) : b1;
      const uint32_t n2 = cr ? Blend(2, b2, cr) : b2;
      px = (px & 0xFF000000u) | n0 | (n1 << 8) | (n2 << 16);
      std::memcpy(d, &px, 4);
    }
  }
};

}  // namespace

void BlendGlyphMask(const TGlyphBlendTarget& target, const TQuickGlyphMask& mask, int32_t firstColumn,
                    int32_t columns, double x, int32_t top, const uint16_t color[4], int32_t weight) {
  if (!mask.Bits || columns <= 0 || mask.Height <= 0 || weight <= 0 || !std::isfinite(x)) return;
  if (std::fabs(x) > 1e8) return;
  const auto& tables = GammaTables();
  const uint16_t* t1 = tables.T1;
  const uint8_t* t2 = tables.T2();
  // Weight on a 0..65536 scale per unit of coverage x 255.
  const int32_t w16 = static_cast<int32_t>(std::nearbyint(weight * 65536.0 / (255.0 * 4095.0)));
  static TBlendMemo memo;  // main thread only
  memo.For(color, w16, tables);

  double start = std::floor(x);
  int32_t fw = static_cast<int32_t>(std::nearbyint((x - start) * 256));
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

  const TBlendRow row{color, w16, t1, t2, &memo, target.Greyscale, target.Bgr};
  if (firstColumn == 0 && columns == mask.Width) {
    // The whole mask: read straight from it. The zero padding before each row and after
    // the last one covers the triplet beyond either end, and the fraction of a column is
    // interpolated from the column before.
    const int32_t keep = 256 - fw;
    for (int32_t r = rowStart; r < rowEnd; ++r) {
      const int32_t first = mask.SpanStart(r), end = mask.SpanEnd(r) + (fw ? 1 : 0);
      if (first >= end) continue;
      // Pixels (from px0) that this row's coverage reaches.
      const int32_t pLo = std::max((first + phase) / 3 + px0, pxStart);
      const int32_t pHi = std::min((end - 1 + phase) / 3 + 1 + px0, pxEnd);
      if (pLo >= pHi) continue;
      const uint8_t* q = mask.Row(r) - phase + 3 * (pLo - px0);
      uint8_t* d = target.Pixels + static_cast<intptr_t>(top + r) * target.Stride + static_cast<intptr_t>(pLo) * 4;
      if (!fw) {
        row.Run(d, pHi - pLo, [q](int32_t j) { return static_cast<int32_t>(q[j]); });
      } else {
        row.Run(d, pHi - pLo, [q, keep, fw](int32_t j) { return (q[j] * keep + q[j - 1] * fw + 128) >> 8; });
      }
    }
    return;
  }

  // Part of a mask (the underline pattern): copy the columns with zeros around them.
  const int32_t n = (pxEnd - pxStart) * 3;
  const int32_t offset = phase - 3 * (pxStart - px0);
  static std::vector<uint8_t> cov;  // reused: text is drawn on the main thread only
  if (cov.size() < static_cast<size_t>(n)) cov.resize(static_cast<size_t>(n));
  for (int32_t r = rowStart; r < rowEnd; ++r) {
    const uint8_t* src = mask.Row(r) + firstColumn;
    uint8_t* c = cov.data();
    for (int32_t j = 0; j < n; ++j) {
      const int32_t m = j - offset;
      int32_t v = 0;
      if (m >= 0 && m < total) {
        const int32_t cur = m < columns ? src[m] : 0;
        const int32_t before = m >= 1 ? src[m - 1] : 0;
        v = (cur * (256 - fw) + before * fw + 128) >> 8;
      }
      c[j] = static_cast<uint8_t>(v);
    }
    uint8_t* d = target.Pixels + static_cast<intptr_t>(top + r) * target.Stride + static_cast<intptr_t>(pxStart) * 4;
    row.Run(d, pxEnd - pxStart, [c](int32_t j) { return static_cast<int32_t>(c[j]); });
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
