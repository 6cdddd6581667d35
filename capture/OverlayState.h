#pragma once
// The state of the open overlay that its worker thread and the main thread share.
// Strokes, ActiveStroke and the shown view values are guarded by StrokeLock; the
// values written by one thread and read by the other without the lock are atomics; the
// rest belongs to the main thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "capture/Ink.h"
#include "capture/MagnifierFilter.h"
#include "capture/OverlayView.h"
#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// The magnifier's resampling (nearest neighbour or cubic), switched by the middle button
// and kept for later overlays. Main thread.
extern TMagnifierFilter MagnifierFilter;

// What a held button does. A press that draws selects or annotates; with the magnifier
// it pans, samples a colour, or cancels the overlay when released.
enum class TDragState : int32_t {
  Idle = 0,
  Select = 1,
  Annotate = -1,
  Pan = -10,
  Sample = -11,
  CancelOnRelease = -100,
};

struct TOverlayState {
  TOverlayState() = default;
  TOverlayState(const TOverlayState&) = delete;
  TOverlayState& operator=(const TOverlayState&) = delete;

  // Fixed while the overlay is open.
  int32_t FrozenWidth = 0, FrozenHeight = 0;
  TPoint ImageOffset;  // added to screen coordinates to get frozen-screen coordinates
  TRect MascotRect;
  bool ZoomMode = false;
  const TDIB* Picture = nullptr;  // the frozen screen's pixels (24- or 32-bit) for the colour sample
  double PixelsPerInch = 96.0;

  std::mutex StrokeLock;
  std::vector<TInk> Strokes = std::vector<TInk>(1);  // guarded; element 0 is the selection
  int32_t ActiveStroke = -1;                         // guarded
  double ShownZoom = 1.0;                            // guarded
  TPointF ShownOffset;                               // guarded

  // Written by the main thread, read by the worker.
  std::atomic<double> TargetZoom{1.0};
  std::atomic<double> TargetOffsetX{0.0}, TargetOffsetY{0.0};
  std::atomic<float> PenSize{6.0f};
  std::atomic<float> PenWidth{6.0f};

  // Written by the worker (MascotFade also once by the main thread, from -1 to 0).
  std::atomic<int32_t> MascotAlpha{255};
  std::atomic<int32_t> MascotFade{-1};
  std::atomic<int32_t> FrameCount{0};

  // Main thread only.
  TDragState DragState = TDragState::Idle;
  TPoint PanAnchor;  // client coordinates
  TViewMapping Paint;  // PaintZoom and PaintOffset: the view of the latest paint
  double GestureBase = 0.0;
  int32_t GestureDistance = 0;
  TSampleCorners SampleCorners;
  uint32_t SampleColor = 0xFF5040u;  // platform order 0x00BBGGRR
  TRect LastSampleRect = kNoSampleRect;
};

// Pen size in points; the width in pixels follows the screen resolution.
void SetPenSize(TOverlayState& s, float size, double pixelsPerInch);

// Lets the worker fade the mascot out from now on (only the first call counts).
void StartMascotFade(TOverlayState& s);

// Whether pointer input works on the magnified picture: a target zoom above 1, or an
// overlay opened by the zoom key. While the view eases back to 1, input is already normal.
bool MagnifiedInput(const TOverlayState& s);

}  // namespace capyra
