#include "ui/WaitAnimForm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/ColorHelpers.h"
#include "gfx/ops/PixelOps.h"
#include "ui/QuickDispMetrics.h"

namespace capyra {

namespace {
double Frac(double v) { return v - std::floor(v); }
// One turn of the ring in about 891 ms, starting two thirds of a turn back.
constexpr double kTurnsPerMs = 0.001121997376282069;
constexpr double kPhase0 = 0.6666666666666666;
}  // namespace

TWaitAnimForm::TWaitAnimForm() : dotSize_(DispMetrics(1).Scale * 2.2) {}

void TWaitAnimForm::Start() {
  ResetClock();
  const int32_t s = static_cast<int32_t>(std::floor(DispMetrics(1).Scale * 33.0)) | 1;
  SetBoundsRect(TRect{0, 0, s, s}, false);
  SetShown(true);
}

void TWaitAnimForm::Frame() {
  if (Buffer().Empty()) return;
  if (frames_++ % 16 == 0 && Window()) {
    // Only while the program has the focus; turning visible starts the fade-in again.
    const int32_t want = Window()->ForegroundIsOurs() ? 255 : 0;
    if (want > 0 && Alpha <= 0) ResetClock();
    Alpha = want;
  }
  PaintRing(Now());
  const int32_t s = Bounds().Width();
  FollowPointer(-static_cast<int32_t>(std::nearbyint(s * 0.25)), -static_cast<int32_t>(std::nearbyint(s * 0.95)));
}

void TWaitAnimForm::PaintRing(double t) {
  TDIBmp& b = Buffer();
  const double e = ElapsedMs();
  const double fade = std::min(std::max(e, 0.0), 500.0) * 0.002;
  const double unwrapped = e * kTurnsPerMs - kPhase0;
  const double r = Frac(unwrapped);
  const double h = (std::sin(Frac(unwrapped * 0.25) * 2 * std::numbers::pi) + 1) * 0.5;
  const double spread = h * 0.85 + 0.15;
  FillRect(b, b.BoundsRect(), 0, 256);
  const double s = b.Width();
  const double c = (s - 1) * 0.5;
  const double d = dotSize_;
  const double radius = (h * 0.25 + 0.75) * (c - d + 0.5);
  const uint32_t color = OpaquePixelColor(HslToColor(Frac(t * 0.0001), 1, 0.7));
  for (int32_t i = 0; i < 6; ++i) {
    const double a = i * spread * 2 * std::numbers::pi / 6 - r * 2 * std::numbers::pi;
    const double k = i * (1 - h) / 6;
    DrawDisc(b, color, (1 - k) * fade, (1 - k / 3) * d + 0.5, 0, c + radius * std::sin(a), c + radius * std::cos(a));
  }
}

}  // namespace capyra
