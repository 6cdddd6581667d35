#pragma once
// Composing the confirmed region of the frozen screen into the images of a new capture:
// the cut-out (transparent outside the selection), the flat picture with a blurred and
// lightened background where the cut-out is transparent, and the thumbnail image.
#include <cstdint>
#include <memory>
#include <vector>

#include "capture/Annotations.h"
#include "capture/Ink.h"
#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// Pixels of blurred surroundings kept around a lasso or around annotations that reach
// outside the selection.
constexpr int32_t kCaptureMargin = 32;
// A selection smaller than this in both directions counts as no selection.
constexpr int32_t kMinSelectionSize = 24;

struct TCompositionInput {
  const TDIB* FrozenScreen = nullptr;  // 24- or 32-bit
  TRect CaptureArea;                   // frozen-screen pixels that may be captured
  TPoint DesktopOrigin;                // screen position of the frozen screen's top-left
  // The overlay's strokes in frozen-screen pixels: element 0 the selection (no points:
  // nothing selected), the rest the annotations in drawing order, each with the bounds the
  // overlay kept for it.
  std::vector<TInk> Strokes = std::vector<TInk>(1);
  TAnnotationPen Pen;  // the annotations' pen as the overlay closed
  // Size of the primary screen, which bounds the thumbnail.
  int32_t PrimaryWidth = 1920, PrimaryHeight = 1080;
};

struct TComposedCapture {
  std::unique_ptr<TDIBmp> CaptureImage;  // 32-bit, premultiplied, O's size
  std::unique_ptr<TDIBmp> FlatImage;     // 24-bit, O's size
  std::unique_ptr<TDIB> ThumbnailImage;  // 32-bit with its shadow
  TPointF StartPoint;                    // where the thumbnail's flight starts, screen pixels
  TRect OutputRect;                      // O: the output in frozen-screen pixels
  TRect SelectionRect;                   // S moved into output pixels
};

// Composes the capture. An empty, tiny or entirely outside selection gives the whole
// capture area. A missing or empty frozen screen gives an empty result (no images).
TComposedCapture ComposeCapture(const TCompositionInput& input);

// The working rectangles: S (the selection with its annotations), whether the output gets
// the margin, and O (S widened by the margin, clipped to a frame of the given size). A
// rectangle's bounds are its exact pixels, never the repaint bounds around its outline.
struct TCompositionRects {
  TRect S;
  bool Margin = false;
  bool UseSelection = false;  // false: the whole capture area, no cut-out
  TRect O;
};
TCompositionRects CompositionRects(const TCompositionInput& input, int32_t frameWidth, int32_t frameHeight);

// The whole input of the open overlay: its strokes and pen, read under StrokeLock (the
// worker must have stopped), the capture area and desktop origin of the grab, the frozen
// screen and the primary screen's size as the window system gives them.
TCompositionInput OverlayCompositionInput(TOverlayState& state, const TDIB* frozenScreen, int32_t primaryWidth,
                                          int32_t primaryHeight);

}  // namespace capyra
