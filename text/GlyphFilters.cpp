/*
 * Builds and applies the filters that glyph coverage goes through before it becomes a mask.
 * MakeEffectKernel builds a 2-D kernel whose size, downward offset and total gain depend on the
 * filter. ApplyEffectKernel convolves the coverage with that kernel, which shrinks the buffer and
 * moves its origin. MakeSubpixelKernel gives a short normalised row kernel, and
 * ApplySubpixelKernel runs it along each row in place. TrimCoverage then cuts the buffer to its
 * inked rectangle and moves the origin with it, so the glyph keeps its position.
 */
#include "text/GlyphFilters.h"

#include <algorithm>
#include <cmath>

namespace capyra {

// v moves the kernel's peak below its centre row, total is the sum the weights are scaled to, and
// squared turns the cone into a softer bump. Any other filter returns the default kernel with no
// Values, which ApplyEffectKernel ignores.
TEffectKernel MakeEffectKernel(TQFFilter filter, float sharpness) {
  TEffectKernel k;
  double v = 0, total = 0;
  bool squared = false;
  switch (filter) {
    case QFF_Blur: v = 0; total = 1; squared = true; break;
    case QFF_LightShadow: v = 1.0 / 12; total = 3; squared = true; break;
    case QFF_StrongShadow: v = 1.0 / 12; total = 9; break;
    case QFF_Glow: v = 0; total = 2.0 / 3; break;
    case QFF_OutGlow: v = 0; total = 1.5; k.OutsideOnly = true; break;
    default: return k;
  }
  // The radius is capped at 16, so HalfWidth is at most 48 (97 sub-pixel columns). With sharpness
  // 1 and v = 1/12, HalfWidth is 3 (7 columns) and HalfHeight is ceil(1.083) = 2 (5 rows).
  const double r = std::min(std::fabs(static_cast<double>(sharpness)), 16.0);
  k.HalfWidth = static_cast<int32_t>(std::ceil(3 * r));
  k.HalfHeight = static_cast<int32_t>(std::ceil(r * (v + 1)));
  const int32_t w = k.Width(), h = k.Height();
  k.Values.resize(static_cast<size_t>(w) * h);
  double sum = 0;
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) {
      // Both distances are normalised so the cone falls to zero just past the kernel edge. Because
      // j grows downward and dy is 0 at j = HalfHeight + v * (r(v+1)+1), the peak sits below the
      // centre row for the shadow filters.
      const double dx = std::abs(i - k.HalfWidth) / (3 * r + 1);
      const double dy = (j - k.HalfHeight) / (r * (v + 1) + 1) - v;
      double e = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy));
      if (squared) e *= e;
      k.Values[static_cast<size_t>(j) * w + i] = static_cast<float>(e);
      // The float-rounded value is summed so that the normalisation matches the weights actually
      // stored.
      sum += static_cast<float>(e);
    }
  }
  // The floor keeps the division finite even if every weight came out 0.
  sum = std::max(sum, std::ldexp(1.0, -24));
  for (float& e : k.Values) e = static_cast<float>(e * total / sum);
  // The centre is overwritten after scaling, so the glyph's own coverage passes through at full
  // strength, plus the halo from its neighbours.
  if (filter == QFF_Glow) k.Values[static_cast<size_t>(k.HalfHeight) * w + k.HalfWidth] = 1.0f;
  return k;
}

void ApplyEffectKernel(const TEffectKernel& kernel, TGlyphCoverage& coverage) {
  if (kernel.Values.empty()) return;
  const int32_t kw = kernel.Width(), kh = kernel.Height();
  // Only positions where the whole kernel fits are produced. RasteriseOutline leaves margins at
  // least this large, so no ink is cut off. For example, 30 x 20 coverage with a 7 x 5 kernel
  // gives 24 x 16.
  const int32_t ow = coverage.Width - kw + 1, oh = coverage.Height - kh + 1;
  TGlyphCoverage out;
  // Output column 0 is centred on input column HalfWidth, so the origin moves by the half sizes.
  out.OriginX = coverage.OriginX + kernel.HalfWidth;
  out.OriginY = coverage.OriginY + kernel.HalfHeight;
  if (ow <= 0 || oh <= 0) {
    out.Reset(0, 0);
    coverage = std::move(out);
    return;
  }
  out.Reset(ow, oh);
  // A true convolution (the kernel turned by half a turn), so a kernel weighted below its
  // centre throws the shadow downwards.
  std::vector<float> acc(static_cast<size_t>(ow));
  for (int32_t y = 0; y < oh; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int32_t j = 0; j < kh; ++j) {
      // Reading rows and columns in reverse order turns the kernel by half a turn.
      const uint8_t* src = coverage.Row(y + kh - 1 - j);
      const float* krow = kernel.Values.data() + static_cast<size_t>(j) * kw;
      for (int32_t i = 0; i < kw; ++i) {
        const float kv = krow[i];
        // The squared cone has many zero corner weights; skipping them saves whole row passes.
        if (kv == 0.0f) continue;
        const uint8_t* s = src + (kw - 1 - i);
        for (int32_t x = 0; x < ow; ++x) acc[static_cast<size_t>(x)] += kv * s[x];
      }
    }
    uint8_t* dst = out.Row(y);
    for (int32_t x = 0; x < ow; ++x) {
      float value = acc[static_cast<size_t>(x)];
      if (kernel.OutsideOnly) {
        // Reads the input at the kernel centre for this output, so a fully covered pixel (255)
        // gets no glow and a blank one gets all of it.
        const uint8_t inside = coverage.Row(y + kernel.HalfHeight)[x + kernel.HalfWidth];
        value *= (255 - inside) / 255.0f;
      }
      // Gains above 1 (a strong shadow sums to 9) can exceed 255, hence the clamp.
      dst[x] = static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
    }
  }
  coverage = std::move(out);
}

std::vector<float> MakeSubpixelKernel(TQFFilter filter, float sharpness, bool greyscaleSmoothing) {
  if (greyscaleSmoothing && (filter == QFF_Default || filter == QFF_Sharper)) filter = QFF_Greyscale;
  // Effect filters, which start at QFF_Blur in the enum, use a fixed centre weight of 1. Otherwise
  // sharpness sets the centre. For QFF_Sharper with sharpness 2, {2/3, 2, 2/3} divided by 10/3
  // gives {0.2, 0.6, 0.2}.
  const float c = filter >= QFF_Blur ? 1.0f : std::fabs(sharpness);
  std::vector<float> k;
  switch (filter) {
    case QFF_None: return k;
    case QFF_Sharper: k = {2.0f / 3, c, 2.0f / 3}; break;
    case QFF_Smoother: k = {1.0f / 3, 2.0f / 3, c, 2.0f / 3, 1.0f / 3}; break;
    case QFF_Greyscale: k = {1.0f / 7, c, 1.0f / 7}; break;
    // Everything else, including the default and the effect filters, uses the five-tap kernel.
    default: k = {1.0f / 7, 0.5f, c, 0.5f, 1.0f / 7}; break;
  }
  float sum = 0;
  for (float e : k) sum += e;
  for (float& e : k) e /= sum;
  return k;
}

void ApplySubpixelKernel(const std::vector<float>& kernel, TGlyphCoverage& coverage) {
  if (kernel.empty() || coverage.Width == 0) return;
  const int32_t half = static_cast<int32_t>(kernel.size() / 2);
  const int32_t w = coverage.Width;
  // half zeros are padded on each side, so tap i = half lines up with row[x] and the row ends read
  // 0.
  std::vector<float> padded(static_cast<size_t>(w + 2 * half));
  for (int32_t y = 0; y < coverage.Height; ++y) {
    uint8_t* row = coverage.Row(y);
    std::fill(padded.begin(), padded.end(), 0.0f);
    // The row is copied out first because it is overwritten while being filtered.
    for (int32_t x = 0; x < w; ++x) padded[static_cast<size_t>(x + half)] = row[x];
    for (int32_t x = 0; x < w; ++x) {
      float v = 0;
      for (size_t i = 0; i < kernel.size(); ++i) v += kernel[i] * padded[static_cast<size_t>(x) + i];
      row[x] = static_cast<uint8_t>(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
    }
  }
}

void TrimCoverage(TGlyphCoverage& coverage) {
  int32_t left = coverage.Width, right = -1, top = coverage.Height, bottom = -1;
  for (int32_t y = 0; y < coverage.Height; ++y) {
    const uint8_t* row = coverage.Row(y);
    for (int32_t x = 0; x < coverage.Width; ++x) {
      if (!row[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  TGlyphCoverage out;
  // right is still -1 only when no byte was non-zero; the empty buffer keeps origin (0, 0).
  if (right < 0) {
    out.Reset(0, 0);
    coverage = std::move(out);
    return;
  }
  out.Reset(right - left + 1, bottom - top + 1);
  // The origin moves by the cut-off margins, so the ink stays at the same place relative to the
  // glyph origin.
  out.OriginX = coverage.OriginX + left;
  out.OriginY = coverage.OriginY + top;
  for (int32_t y = 0; y < out.Height; ++y) {
    std::copy_n(coverage.Row(top + y) + left, out.Width, out.Row(y));
  }
  coverage = std::move(out);
}

}  // namespace capyra
