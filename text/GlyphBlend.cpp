#include "text/GlyphBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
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

// Ready blends for a colour byte and weight that are used a lot (text colours are few):
// Lut[d * 256 + coverage] is the blended value of destination byte d, and coverage 0
// leaves d as it is. A pair earns a table only after enough blends, so a colour used once
// costs nothing extra.
class TBlendTables {
 public:
  // The table for (Target, W16) under the current gamma, or null while it is not hot.
  const uint8_t* Find(int32_t target, int32_t w16, const TQuickGammaTables& t, int64_t blends) {
    if (t.Gamma != gamma_) {
      entries_.clear();
      gamma_ = t.Gamma;
    }
    ++clock_;
    for (TEntry& e : entries_) {
      if (e.Target != target || e.W16 != w16) continue;
      e.LastUse = clock_;
      if (!e.Lut) {
        e.Uses += blends;
        if (e.Uses < kHot) return nullptr;
        Build(e, t);
      }
      return e.Lut.get();
    }
    if (entries_.size() >= kMaxEntries) {
      auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                     [](const TEntry& x, const TEntry& y) { return x.LastUse < y.LastUse; });
      entries_.erase(oldest);
    }
    entries_.push_back(TEntry{target, w16, blends, clock_, nullptr});
    return nullptr;
  }

 private:
  static constexpr int64_t kHot = 1 << 16;
  static constexpr size_t kMaxEntries = 8;
  struct TEntry {
    int32_t Target, W16;
    int64_t Uses;
    uint64_t LastUse;
    std::unique_ptr<uint8_t[]> Lut;
  };
  static void Build(TEntry& e, const TQuickGammaTables& t) {
    e.Lut.reset(new uint8_t[256 * 256]);
    for (uint32_t d = 0; d < 256; ++d) {
      uint8_t* row = e.Lut.get() + d * 256;
      row[0] = static_cast<uint8_t>(d);
      for (int32_t c = 1; c < 256; ++c) row[c] = static_cast<uint8_t>(BlendValue(d, c, e.Target, e.W16, t.T1, t.T2()));
    }
  }
  std::vector<TEntry> entries_;
  double gamma_ = 0;
  uint64_t clock_ = 0;
};

// Blends one row of pixels whose sub-pixel coverage Cov(j) gives for j = 0 .. 3 pixels - 1.
struct TBlendRow {
  const uint16_t* Color;
  int32_t W16;
  const uint16_t* T1;
  const uint8_t* T2;
  const uint8_t* Lut[4];  // per channel, or null: compute
  bool Greyscale;
  bool Bgr;

  uint32_t Blend(int channel, uint32_t d, int32_t cov) const {
    if (const uint8_t* lut = Lut[channel]) return lut[d << 8 | static_cast<uint32_t>(cov)];
    return cov ? BlendValue(d, cov, Color[channel], W16, T1, T2) : d;
  }

  template <bool Grey, bool Bgr, class Cov>
  void RunAs(uint8_t* d, int32_t pixels, Cov cov) const {
    for (int32_t p = 0; p < pixels; ++p, d += 4) {
      const int32_t c0 = cov(3 * p), c1 = cov(3 * p + 1), c2 = cov(3 * p + 2);
      if (!(c0 | c1 | c2)) continue;
      uint32_t px;
      std::memcpy(&px, d, 4);
      if constexpr (Grey) {
        const int32_t g = (c0 + c1 + c2 + 1) / 3;
        if (!g) continue;
        px = Blend(0, px & 0xFF, g) | Blend(1, (px >> 8) & 0xFF, g) << 8 | Blend(2, (px >> 16) & 0xFF, g) << 16 |
             Blend(3, px >> 24, g) << 24;
      } else {
        const int32_t cr = Bgr ? c2 : c0, cb = Bgr ? c0 : c2;
        const uint32_t b0 = px & 0xFF, b1 = (px >> 8) & 0xFF, b2 = (px >> 16) & 0xFF;
        const uint32_t n0 = Blend(0, b0, cb);
        const uint32_t n1 = Blend(1, b1, c1);
        const uint32_t n2 = Blend(2, b2, cr);
        px = (px & 0xFF000000u) | n0 | (n1 << 8) | (n2 << 16);
      }
      std::memcpy(d, &px, 4);
    }
  }

  template <class Cov>
  void Run(uint8_t* d, int32_t pixels, Cov cov) const {
    if (Greyscale) RunAs<true, false>(d, pixels, cov);
    else if (Bgr) RunAs<false, true>(d, pixels, cov);
    else RunAs<false, false>(d, pixels, cov);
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
  static TBlendTables hot;  // main thread only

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

  TBlendRow row{color, w16, t1, t2, {nullptr, nullptr, nullptr, nullptr}, target.Greyscale, target.Bgr};
  const int64_t blends = static_cast<int64_t>(rowEnd - rowStart) * (pxEnd - pxStart);
  for (int i = 0; i < (target.Greyscale ? 4 : 3); ++i) row.Lut[i] = hot.Find(color[i], w16, tables, blends);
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
    TQuickGlyph* g = ci.Glyph;
    if (!g) continue;
    const uint16_t* color = ci.ColorIndex < 216 ? tables.Cube[ci.ColorIndex] : textColor;
    const TQuickGlyphMask& mk = g->Mask;
    if (mk.Width > 0 && std::isfinite(ci.X) && std::fabs(ci.X) < 1e8) {
      // Whole sub-pixel columns plus a quarter step, the quarters taken from masks made
      // once per glyph.
      const double x = ci.X + mk.OriginX;
      double column = std::floor(x);
      int32_t quarter = static_cast<int32_t>(std::nearbyint((x - column) * 4));
      if (quarter == 4) {
        column += 1;
        quarter = 0;
      }
      const TQuickGlyphMask& shape = quarter ? ci.Glyph->ShiftedMask(quarter) : mk;
      BlendGlyphMask(target, shape, 0, shape.Width, column, ci.Baseline + shape.OriginY, color, ci.Weight);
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
