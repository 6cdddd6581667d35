#pragma once
// TDispMetrics: the display resolution turned into the numbers drawing code uses — a
// scale rounded to friendly steps, line widths, and the physical pixel density's own
// scale. Five process-wide instances, configured once at start-up. Main thread only.
#include <cstdint>

namespace capyra {

class TDispMetrics {
 public:
  // Dpi is clamped to [96, 384]; the scale is quantised to quarters below 2 and to halves
  // from 2 on (halves to even).
  void SetResolution(int32_t dpi, int32_t physicalDpi);
  // floor(x * PhysicalScale) and floor(x * Scale).
  int32_t ScalePhysical(int32_t x) const;
  int32_t ScaleLogical(int32_t x) const;

  int32_t Dpi = 96;
  float Scale = 1;
  float InvScale = 1;
  int32_t PhysicalDpi = 96;
  float PhysicalScale = 1;
  int32_t LineWidth = 1;
  int32_t ThinLineWidth = 1;
  float LineWidthF = 1, ThinLineWidthF = 1;
  float LineScale = 1;
  float HalfLineScale = 1;
  int32_t IntScale = 1;
};

constexpr int32_t kDispMetricsCount = 5;

// Instance 0 stays at 96 (quick canvases); 1 serves layered forms and the wait animation,
// 2 the popup-menu look, 3 is spare, 4 takes the resolution rounded to a multiple of 96.
TDispMetrics& DispMetrics(int32_t index);

// Two physical pixels at the primary monitor's density (set by SetResolution).
extern int32_t TwoPhysicalPixels;

// Configures instances 1 to 4 from the desktop's logical resolution (0 or less = unknown:
// everything stays at 96) so that the desktop stays at least 512 logical pixels tall, and
// empties the scratch-bitmap pool.
void ConfigureDispMetrics(int32_t logicalDpi, int32_t desktopHeight);

}  // namespace capyra
