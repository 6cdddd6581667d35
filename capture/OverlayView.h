#pragma once
// How the overlay's client coordinates map to frozen-screen pixels (view = image × zoom −
// offset, with the zoom and offset of the latest paint), and the colour sample's
// rectangle.
#include <cmath>
#include <cstdint>
#include <limits>

#include "gfx/Geometry.h"

namespace capyra {

// Nearest integer, halves to even.
inline int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

constexpr int32_t kNoSample = std::numeric_limits<int32_t>::max();
constexpr TRect kNoSampleRect{kNoSample, kNoSample, kNoSample, kNoSample};

// Corner (X1, Y1) where the sample was started, (X2, Y2) where it was dragged to, both
// inclusive, in frozen-screen pixels.
struct TSampleCorners {
  int32_t X1 = kNoSample, Y1 = kNoSample, X2 = kNoSample, Y2 = kNoSample;
  bool Exists() const { return X1 != kNoSample; }
  friend bool operator==(const TSampleCorners&, const TSampleCorners&) = default;
};

struct TViewMapping {
  double Zoom = 1.0;
  TPointF Offset;
};

// The frozen-screen pixel under client point (X, Y), truncated toward zero (single
// precision, as the paint maps it).
TPoint ViewToImage(const TViewMapping& v, int32_t x, int32_t y);
// Client rectangle of frozen-screen rectangle R (each corner rounded).
TRect ImageToView(const TViewMapping& v, const TRect& r);

// The sample as a rectangle, right and bottom exclusive.
TRect NormalizedSample(const TSampleCorners& s);
bool SampleIsArea(const TSampleCorners& s);

}  // namespace capyra
