#pragma once
// The filters glyph coverage goes through: the effect kernels (blur, shadows, glows) and
// the row kernel that shapes sub-pixel coverage.
#include <cstdint>
#include <vector>

#include "text/GlyphCoverage.h"
#include "text/QuickFontParams.h"

namespace capyra {

struct TEffectKernel {
  int32_t HalfWidth = 0, HalfHeight = 0;
  bool OutsideOnly = false;  // the glow stays outside the glyph
  std::vector<float> Values;  // (2 HalfWidth + 1) x (2 HalfHeight + 1), rows top-down

  int32_t Width() const { return 2 * HalfWidth + 1; }
  int32_t Height() const { return 2 * HalfHeight + 1; }
};

// Empty (no Values) for filters without an effect.
TEffectKernel MakeEffectKernel(TQFFilter filter, float sharpness);

// Convolves the coverage with the kernel; the result is smaller by the kernel size minus
// one and its origin moves by the half sizes.
void ApplyEffectKernel(const TEffectKernel& kernel, TGlyphCoverage& coverage);

// Row kernel normalised to sum 1; empty for QFF_None. Greyscale smoothing turns the
// default and the sharper filter into the greyscale one.
std::vector<float> MakeSubpixelKernel(TQFFilter filter, float sharpness, bool greyscaleSmoothing);

// Filters every row in place (values beyond the row ends count as 0).
void ApplySubpixelKernel(const std::vector<float>& kernel, TGlyphCoverage& coverage);

// Shrinks the buffer to the smallest rectangle holding non-zero coverage; an all-zero
// buffer becomes empty at origin (0, 0).
void TrimCoverage(TGlyphCoverage& coverage);

}  // namespace capyra
