// The overlay's paints: one whole 4K magnifier frame against copying one 4K 24-bit frame,
// and the normal view's repaint of a lasso's dirty rectangle against copying its bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/BenchImages.h"
#include "capture/CatchTick.h"
#include "capture/Magnifier.h"
#include "capture/NormalView.h"
#include "capture/OverlayText.h"
#include "gfx/ops/PixelOps.h"
#include "text/QuickFontPresets.h"

namespace capyra::bench {
namespace {

constexpr int kW = 3840, kH = 2160;

class TNoRepaints : public TRepaintTarget {
 public:
  void Invalidate(const TRect&) override {}
  void InvalidateAll() override {}
};

// Zoom 8 around the middle of the screen, the grid at full strength and a one-pixel
// sample with its cross and readout.
TMagnifierScene MagnifierScene() {
  InitQuickFonts("/nonexistent/");  // the system's fonts only
  TMagnifierScene scene;
  scene.Frozen = &DesktopPicture(true, 24);
  scene.Paint = TViewMapping{8, TPointF{8.0 * 1680 - kW / 2, 8.0 * 945 - kH / 2}};
  scene.Filter = TMagnifierFilter::Nearest;
  scene.Sample = TSampleCorners{1700, 950, 1700, 950};
  scene.SampleColor = 0x3C6E9Au;
  scene.FrameCount = 123;
  return scene;
}

void MagnifierCapyra(benchmark::State& state) {
  const TMagnifierScene scene = MagnifierScene();
  TDIBmp frame(kW, kH, 24);
  TQuickOverlayText text;
  for (auto _ : state) {
    PaintMagnifier(scene, frame, text);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(MagnifierCapyra, "magnifier4k", "capyra");

// The same frame as a Wayland compositor is given it: the 24-bit magnifier turned into the
// 32-bit picture the compositor reads in place (nothing is copied after that).
void MagnifierWayland(benchmark::State& state) {
  const TMagnifierScene scene = MagnifierScene();
  TDIBmp frame(kW, kH, 24), shown(kW, kH, 32);
  TQuickOverlayText text;
  for (auto _ : state) {
    PaintMagnifier(scene, frame, text);
    DrawToDC(frame, shown, 0, 0, frame.BoundsRect());
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(MagnifierWayland, "magnifier4k", "capyra_wayland");

void MagnifierMemcpy(benchmark::State& state) {
  const TDIBmp& src = DesktopPicture(true, 24);
  TDIBmp dst(kW, kH, 24);
  for (auto _ : state) {
    std::memcpy(dst.Bits(), src.Bits(), static_cast<size_t>(src.WidthBytes()) * kH);
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(MagnifierMemcpy, "magnifier4k", "memcpy");

// A freehand lasso half drawn across the 4K overlay: an arc sampled the way the worker
// samples a hand, one point per tick.
struct TLassoScene {
  TLassoScene() : state(), strokes() {
    state.FrozenWidth = kW;
    state.FrozenHeight = kH;
    TNoRepaints none;
    TInk& k = state.Strokes[0];
    const TPointF start{kW / 2.0 + 1500, kH / 2.0};
    k.Kind = TInkKind::Following;
    k.PenPos = start;
    SmootherInit(k.FilterX, 2, 0.999, 15);
    SmootherInit(k.FilterY, 2, 0.999, 15);
    SmootherReset(k.StateX, start.X);
    SmootherReset(k.StateY, start.Y);
    state.ActiveStroke = 0;
    for (int tick = 0; tick <= 90; ++tick) {
      const double a = tick * std::numbers::pi / 90;  // half a turn in one and a half seconds
      if (tick == 90) lastDirty = state.Strokes[0].DirtyRect;
      StepStrokes(state, TPointF{kW / 2.0 + 1500 * std::cos(a), kH / 2.0 + 900 * std::sin(a)}, none);
    }
    strokes = state.Strokes;
    dirty = strokes[0].DirtyRect;
  }
  TOverlayState state;
  std::vector<TInk> strokes;
  TRect dirty;
  TRect lastDirty;  // the tick before's
};

const TLassoScene& Lasso() {
  static const TLassoScene scene;
  return scene;
}

// The normal view's repaint of Dirty over the half-drawn lasso, tick after tick.
void PaintLassoTicks(benchmark::State& state, const TRect& dirty) {
  const TDIBmp& screen = DesktopPicture(true, 32);
  TDIBmp layer(kW, kH, 32), dest(kW, kH, 32);
  TNormalView view;
  TNormalViewScene scene;
  scene.Screen = &screen;
  scene.Strokes = &Lasso().strokes;
  for (auto _ : state) {
    view.Paint(scene, layer, dest, dirty);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(dirty.Width()) * dirty.Height();
}

void LassoTickCapyra(benchmark::State& state) { PaintLassoTicks(state, Lasso().dirty); }
CAPYRA_BENCH(LassoTickCapyra, "lasso_tick", "capyra");

// On Wayland the tick draws into whichever of two pictures the compositor does not hold,
// so it also catches that picture up with the tick before's change.
void LassoTickWayland(benchmark::State& state) { PaintLassoTicks(state, Union(Lasso().dirty, Lasso().lastDirty)); }
CAPYRA_BENCH(LassoTickWayland, "lasso_tick", "capyra_wayland");

void LassoTickMemcpy(benchmark::State& state) {
  const TDIBmp& screen = DesktopPicture(true, 32);
  TDIBmp dest(kW, kH, 32);
  const TRect r = Lasso().dirty;
  for (auto _ : state) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
      std::memcpy(dest.ScanLine(y) + 4 * r.Left, screen.ScanLine(y) + 4 * r.Left, static_cast<size_t>(r.Width()) * 4);
    }
    benchmark::ClobberMemory();
  }
}
CAPYRA_BENCH(LassoTickMemcpy, "lasso_tick", "memcpy");

}  // namespace
}  // namespace capyra::bench
