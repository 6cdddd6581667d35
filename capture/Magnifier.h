#pragma once
// The overlay's magnifier view: the frozen screen enlarged, a pulsing pixel grid, a cross
// of pale tint through the colour sample and a frosted readout box beside it.
#include <cstdint>
#include <string>
#include <vector>

#include "capture/OverlayText.h"
#include "capture/MagnifierFilter.h"
#include "capture/OverlayView.h"
#include "gfx/DIBmp.h"

namespace capyra {

constexpr uint32_t kMagnifierBackground = 0xFF181818u;
constexpr int32_t kReadoutWidth = 174, kReadoutHeight = 116;

// The resampling and grid of one zoom: nearest neighbour turns linear between zoom 1 and
// 1.95; the grid needs nearest neighbour from zoom 3.5 and reaches full strength (32) at 6.
struct TMagnifierPlan {
  TMagnifierFilter Filter = TMagnifierFilter::Nearest;
  bool Grid = false;
  double GridStrength = 0;
};
TMagnifierPlan PlanMagnifier(double zoom, TMagnifierFilter filter);

// The readout box beside the sample's view rectangle V: right of and below it, moved to
// the left and above where it would reach within 2 pixels of the view's edges.
TRect ReadoutBox(const TRect& v, int32_t viewWidth, int32_t viewHeight);

struct TReadoutLine {
  int32_t Dx = 0, Dy = 0;  // from the box's text origin
  std::string Text;
  int32_t Height = 15;  // character height in pixels
  friend bool operator==(const TReadoutLine&, const TReadoutLine&) = default;
};
// The readout of the sample rectangle Rs (frozen-screen pixels) and its colour
// (platform order 0x00BBGGRR).
std::vector<TReadoutLine> ReadoutLines(const TRect& rs, bool area, uint32_t color);

struct TMagnifierScene {
  const TDIB* Frozen = nullptr;  // 24-bit frozen screen
  TViewMapping Paint;
  TMagnifierFilter Filter = TMagnifierFilter::Nearest;
  TSampleCorners Sample;
  uint32_t SampleColor = 0;
  int32_t FrameCount = 0;  // the clock of the grid's and the cross's slow pulse
};

// Paints the whole magnifier view into B (24-bit, the view's size).
void PaintMagnifier(const TMagnifierScene& scene, TDIB& b, TOverlayText& text);

}  // namespace capyra
