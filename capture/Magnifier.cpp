#include "capture/Magnifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "capture/OverlayInput.h"
#include "gfx/ColorHelpers.h"
#include "gfx/kernels/RowBands.h"
#include "gfx/ops/BoxFilter.h"
#include "gfx/ops/PixelOps.h"
#include "gfx/ops/Resample.h"

namespace capyra {

namespace {
constexpr uint32_t kGridBase = 0x80808080u;
constexpr uint32_t kReadoutTextColor = 0xFFFFFFFFu;

// Darkens one-pixel lines at every picture pixel edge, pulsing with the clock. A line's
// darkening is the saturating offset (shade − 0x80) of every channel.
void DrawGrid(const TMagnifierScene& scene, TDIB& b, double strength, double t) {
  const double zoom = scene.Paint.Zoom;
  const int32_t w = b.Width(), h = b.Height();
  const TPoint first = ViewToImage(scene.Paint, 0, 0);
  const auto shade = [&](double phase) {
    return static_cast<uint32_t>(128 - RoundEven((std::sin(t / 5000 + phase) * 0.55 + 0.8) * strength));
  };
  // Columns: one pixel in each of a few hundred places per row, so they are darkened row
  // by row rather than as thousands of one-pixel-wide rectangles.
  const uint32_t columnShade = shade(0);
  std::vector<int32_t> columns;
  for (int32_t c = first.X;; ++c) {
    const int32_t x = RoundEven(c * zoom - scene.Paint.Offset.X);
    if (x >= w) break;
    if (x >= 0) columns.push_back(x);
  }
  if (columnShade != 0x80 && !columns.empty()) {
    const int32_t step = b.PixelSize();
    const int32_t offset = static_cast<int32_t>(columnShade) - 0x80;
    // Every byte of a grid pixel moves by the same saturating offset: a table lookup.
    std::array<uint8_t, 256> shifted;
    for (int32_t v = 0; v < 256; ++v) shifted[static_cast<size_t>(v)] = static_cast<uint8_t>(std::clamp(v + offset, 0, 255));
    const int64_t cost = int64_t{h} * static_cast<int64_t>(columns.size()) * step;
    ForRowBands(h, cost, [&](int32_t top, int32_t bottom) {
      for (int32_t y = top; y < bottom; ++y) {
        uint8_t* row = b.ScanLine(y);
        for (int32_t x : columns) {
          uint8_t* p = row + static_cast<intptr_t>(x) * step;
          for (int ch = 0; ch < step; ++ch) p[ch] = shifted[p[ch]];
        }
      }
    });
  }
  const uint32_t rows = shade(std::numbers::pi / 4) * 0x010101u;
  for (int32_t r = first.Y;; ++r) {
    const int32_t y = RoundEven(r * zoom - scene.Paint.Offset.Y);
    if (y >= h) break;
    OffsetColors(b, TRect{0, y, w, y + 1}, rows, kGridBase);
  }
}

void DrawReadout(const TMagnifierScene& scene, TDIB& b, TOverlayText& text, double t) {
  const int32_t w = b.Width(), h = b.Height();
  const TRect rs = NormalizedSample(scene.Sample);
  const TRect v = ImageToView(scene.Paint, rs);
  double hue, sat, light;
  ColorToHsl(scene.SampleColor, hue, sat, light);
  const uint32_t k = SwapRedBlue(scene.SampleColor);
  const TRect x = ReadoutBox(v, w, h);
  BoxBlur(b, x, TPoint{11, 11}, 3);  // the picture under the box is frosted
  const TRect i{x.Left + 1, x.Top + 1, x.Right - 1, x.Bottom - 1};
  FillRect(b, TRect{i.Left - 16, i.Top, i.Left, i.Bottom}, k, 256);
  FillRect(b, TRect{i.Right, i.Top, i.Right + 2, i.Bottom}, k, 256);
  FillRect(b, TRect{i.Left - 16, i.Top - 2, i.Right + 2, i.Top}, k, 256);
  FillRect(b, TRect{i.Left - 16, i.Bottom, i.Right + 2, i.Bottom + 2}, k, 256);
  FillRect(b, i, SwapRedBlue(HslToColor(hue, sat, 0.25)), 128);

  // The cross: a pale blue whose shade drifts slowly; used as a pixel colour as it comes.
  const float crossHue = std::sin(static_cast<float>(t / 7500)) * 0.05f + 0.075f;
  const uint32_t cross = HslToColor(crossHue, 0.7, 0.8);
  const bool area = SampleIsArea(scene.Sample);
  const int32_t bands = area ? 64 : 192, centre = area ? 192 : 64;
  FillRect(b, TRect{v.Left, 0, v.Right, v.Top}, cross, bands);
  FillRect(b, TRect{v.Left, v.Bottom, v.Right, h}, cross, bands);
  FillRect(b, TRect{0, v.Top, v.Left, v.Bottom}, cross, bands);
  FillRect(b, TRect{v.Right, v.Top, w, v.Bottom}, cross, bands);
  FillRect(b, v, cross, centre);

  for (const TReadoutLine& line : ReadoutLines(rs, area, scene.SampleColor)) {
    const TRect box{x.Left + 13 + line.Dx, x.Top + line.Dy, x.Right + line.Dx, x.Bottom};
    text.Draw(b, box, line.Text, line.Height, kReadoutTextColor);
  }
}
}  // namespace

TMagnifierPlan PlanMagnifier(double zoom, TMagnifierFilter filter) {
  TMagnifierPlan plan;
  const bool nearest = filter == TMagnifierFilter::Nearest;
  plan.Filter = nearest && zoom > 1 && zoom < 1.95 ? TMagnifierFilter::Linear : filter;
  plan.Grid = zoom >= 3.5 && plan.Filter == TMagnifierFilter::Nearest;
  if (plan.Grid) plan.GridStrength = std::min(32.0, (zoom - 3.5) * 32 / 2.5);
  return plan;
}

TRect ReadoutBox(const TRect& v, int32_t viewWidth, int32_t viewHeight) {
  TRect x{v.Right + 27, v.Bottom + 12, v.Right + 27 + kReadoutWidth, v.Bottom + 12 + kReadoutHeight};
  if (viewWidth - 2 < x.Right) {
    x.Left = v.Left - 186;
    x.Right = v.Left - 12;
  }
  if (viewHeight - 2 < x.Bottom) {
    x.Top = v.Top - 128;
    x.Bottom = v.Top - 12;
  }
  return x;
}

std::vector<TReadoutLine> ReadoutLines(const TRect& rs, bool area, uint32_t color) {
  std::vector<TReadoutLine> lines;
  lines.push_back({0, 9, "x " + std::to_string(rs.Left), 15});
  lines.push_back({80, 9, "y " + std::to_string(rs.Top), 15});
  if (area) {
    lines.push_back({0, 29, "w " + std::to_string(rs.Width()), 15});
    lines.push_back({80, 29, "h " + std::to_string(rs.Height()), 15});
  } else {
    lines.push_back({0, 29, "Ctrl to select", 12});
  }
  lines.push_back({0, 59, (area ? "Sel color " : "Color ") + SampleColorText(color), 15});
  char rgb[32];
  std::snprintf(rgb, sizeof rgb, "RGB %3u %3u %3u", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  lines.push_back({0, 79, rgb, 13});
  double hue, sat, light;
  ColorToHsl(color, hue, sat, light);
  lines.push_back({0, 94,
                   "HLS " + std::to_string(RoundEven(hue * 360)) + " " + std::to_string(RoundEven(light * 100)) + "% " +
                       std::to_string(RoundEven(sat * 100)) + "%",
                   13});
  return lines;
}

void PaintMagnifier(const TMagnifierScene& scene, TDIB& b, TOverlayText& text) {
  if (b.Empty()) return;
  b.ResetClipRect();
  const TRect whole = b.BoundsRect();
  const TMagnifierPlan plan = PlanMagnifier(scene.Paint.Zoom, scene.Filter);
  const bool picture = scene.Frozen && !scene.Frozen->Empty();
  // The background shows only where the picture does not reach: the pixels one inside
  // the picture's edge are surely drawn by the resampling.
  const TRect shown = picture ? ImageToView(scene.Paint, scene.Frozen->BoundsRect()) : TRect{};
  FillOutside(b, TRect{shown.Left + 1, shown.Top + 1, shown.Right - 1, shown.Bottom - 1}, kMagnifierBackground, 256);
  if (picture) {
    ResampleTo(*scene.Frozen, b, scene.Frozen->BoundsRect(), InterpolationOf(plan.Filter), -scene.Paint.Offset.Y,
               -scene.Paint.Offset.X, scene.Paint.Zoom, scene.Paint.Zoom, whole);
  }
  const double t = static_cast<double>(scene.FrameCount) * 100;
  if (plan.Grid) DrawGrid(scene, b, plan.GridStrength, t);
  if (scene.Sample.Exists()) DrawReadout(scene, b, text, t);
}

}  // namespace capyra
