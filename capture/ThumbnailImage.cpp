#include "capture/ThumbnailImage.h"

#include <algorithm>
#include <cmath>

#include "gfx/kernels/RowBands.h"
#include "gfx/ops/BoxFilter.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/ops/Resample.h"

namespace capyra {

namespace {

int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

double ThumbnailScale(int32_t w, int32_t h, int32_t primaryWidth, int32_t primaryHeight) {
  const double k = std::max(RoundEven(primaryWidth * 0.45), 256);
  const double n = std::max(RoundEven(primaryHeight * 0.45), 256);
  const double s = std::min(k / std::max(w, 1), n / std::max(h, 1));
  return s >= 1.0 ? 1.0 : s;
}

std::unique_ptr<TDIB> MakeThumbnailImage(const TDIB& capture, TRect region, int32_t primaryWidth,
                                         int32_t primaryHeight) {
  region = Intersect(region, capture.BoundsRect());
  if (capture.Empty() || capture.BitCount() != 32 || region.IsEmpty()) return nullptr;
  const double s = ThumbnailScale(region.Width(), region.Height(), primaryWidth, primaryHeight);
  const int32_t w = std::max(RoundEven(region.Width() * s), 1);
  const int32_t h = std::max(RoundEven(region.Height() * s), 1);

  TDIB reduced(w, h, 32);
  if (s == 1.0) {
    CopyTo(capture, reduced, 0, 0, region);
  } else {
    FillRect(reduced, reduced.BoundsRect(), 0, 256);
    ResampleTo(capture, reduced, region, kInterpSuper, 0.0, 0.0, s, s, reduced.BoundsRect());
  }

  // The shadow: the reduced image's alpha alone, grown by the border and blurred.
  auto thumb = std::make_unique<TDIB>(w + 2 * kThumbShadowBorder, h + 2 * kThumbShadowBorder, 32);
  FillRect(*thumb, thumb->BoundsRect(), 0, 256);
  ForRowBands(h, int64_t{h} * w, [&](int32_t first, int32_t last) {
    for (int32_t y = first; y < last; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(reduced.ScanLine(y));
      auto* dst = reinterpret_cast<uint32_t*>(thumb->ScanLine(y + kThumbShadowBorder)) + kThumbShadowBorder;
      for (int32_t x = 0; x < w; ++x) dst[x] = src[x] & 0xFF000000u;
    }
  });
  for (int pass = 0; pass < 4; ++pass) BoxFilter(*thumb, thumb->BoundsRect(), TPoint{5, 5}, TPoint{2, 2});

  BlendOver(reduced, *thumb, kThumbImageX, kThumbImageY, 256, reduced.BoundsRect());
  return thumb;
}

}  // namespace capyra
