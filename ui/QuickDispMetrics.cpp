/*
 * Turns a display resolution into the scale, line widths and physical scale that drawing code
 * reads. They are held in five process-wide instances, which ConfigureDispMetrics resets to 96 and
 * then sets from the desktop.
 */
#include "ui/QuickDispMetrics.h"

#include <algorithm>
#include <cmath>

#include "gfx/ScratchPool.h"

namespace capyra {

int32_t TwoPhysicalPixels = 2;

namespace {
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// floor computed as a rounding just short of a half, so that exact products stay exact.
int32_t FloorScaled(int32_t x, float scale) { return RoundHalfEven(x * static_cast<double>(scale) - 0.49999997); }

TDispMetrics instances[kDispMetricsCount];
}  // namespace

void TDispMetrics::SetResolution(int32_t dpi, int32_t physicalDpi) {
  dpi = std::clamp(dpi, 96, 384);
  const double raw = dpi / 96.0;
  // Examples: dpi 110 gives raw 1.146, which quarters round to 1.25, so Dpi is 120; dpi 200 gives
  // raw 2.083, which halves round to 2, so Dpi is 192.
  const double q = raw >= 2 ? std::nearbyint(raw * 2) / 2 : std::nearbyint(raw * 4) / 4;
  Scale = static_cast<float>(q);
  Dpi = RoundHalfEven(q * 96);
  InvScale = 1.0f / Scale;
  PhysicalDpi = physicalDpi;
  PhysicalScale = static_cast<float>(physicalDpi / 96.0);
  // Example: Scale 4 gives g 2, so LineWidth is 2 and ThinLineWidth is 1.
  const float g = Dpi == 96 ? 1.0f : std::max(Scale * 0.5f, 1.0f);
  LineWidth = static_cast<int32_t>(std::floor(g));
  ThinLineWidth = std::max(static_cast<int32_t>(std::floor(g * 0.55)), 1);
  LineWidthF = static_cast<float>(LineWidth);
  ThinLineWidthF = static_cast<float>(ThinLineWidth);
  LineScale = g;
  HalfLineScale = std::max(g * 0.5f, 1.0f);
  IntScale = static_cast<int32_t>(std::floor(Scale));
  // Every call overwrites this, so the last instance set decides its value.
  TwoPhysicalPixels = static_cast<int32_t>(std::floor(2 * PhysicalScale));
}

int32_t TDispMetrics::ScalePhysical(int32_t x) const { return FloorScaled(x, PhysicalScale); }

int32_t TDispMetrics::ScaleLogical(int32_t x) const { return FloorScaled(x, Scale); }

TDispMetrics& DispMetrics(int32_t index) { return instances[std::clamp(index, 0, kDispMetricsCount - 1)]; }

void ConfigureDispMetrics(int32_t logicalDpi, int32_t desktopHeight) {
  for (TDispMetrics& m : instances) m.SetResolution(96, 96);
  if (logicalDpi <= 0) return;
  const int32_t p = std::max(logicalDpi, 96);
  int32_t a = p;
  // The desktop stays at least 512 logical pixels tall.
  if (desktopHeight > 0) a = std::min(a, desktopHeight * 96 / 512);
  instances[1].SetResolution(a, p);
  instances[2].SetResolution(a, p);
  instances[3].SetResolution(a, p);
  // Rounds to the nearest multiple of 96, with halves going up: 144 gives 192 and 120 gives 96.
  instances[4].SetResolution((p + 48) / 96 * 96, p);
  ClearScratchPool();
}

}  // namespace capyra
