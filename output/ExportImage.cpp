/*
 * Makes the image to export from the source. A smaller resampled copy is made when the scaling
 * percent is below 100, and the comment is stamped onto a copy; the copy is left null when neither
 * applies.
 */
#include "output/ExportImage.h"

#include <algorithm>
#include <cmath>

#include "gfx/ops/Resample.h"
#include "output/CaptionStamp.h"

namespace capyra {

int32_t ScaledExportSize(int32_t size, int scalingPercent) {
  const double s = scalingPercent / 100.0;
  // The result is rounded to the nearest pixel and kept at 1 or more: 3 pixels at 10% gives 0.3,
  // which rounds to 0 and is raised to 1.
  return std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(size * s)));
}

TExportImage PrepareExportImage(const TDIB& source, const TExportOptions& options, std::u16string_view comment) {
  std::unique_ptr<TDIB> copy;
  const int p = options.ScalingPercent;
  if (p < 100 && !source.Empty()) {
    copy = std::make_unique<TDIB>(ScaledExportSize(source.Width(), p), ScaledExportSize(source.Height(), p),
                                  source.BitCount());
    // Above 50% Lanczos is used; at 50% and below, kInterpSuper is used.
    const uint32_t interp = p > 50 ? kInterpLanczos : kInterpSuper;
    StretchTo(source, *copy, source.BoundsRect(), interp, copy->BoundsRect());
  }
  if (!comment.empty()) {
    // Without a scaled copy, the source is copied first so that the caption is drawn on the copy
    // and never on the source.
    if (!copy) {
      copy = std::make_unique<TDIB>();
      copy->CreateCopy(source, true);
    }
    StampCaption(*copy, comment, options.PixelsPerInch);
  }
  return TExportImage(source, std::move(copy));
}

}  // namespace capyra
