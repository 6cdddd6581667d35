#pragma once
// The overlay's normal view: the frozen screen under the tint, the selection cut out of
// the tint with its dashed outline, the annotations and the mascot.
#include <cstdint>
#include <vector>

#include "capture/Annotations.h"
#include "capture/Ink.h"
#include "gfx/DIBmp.h"
#include "gfx/vector/Agg2D.h"

namespace capyra {

// The selection outline: the opaque tint blue.
constexpr uint32_t kSelectionOutlineColor = 0xFF1D649Eu;

struct TNormalViewScene {
  const TDIB* Screen = nullptr;  // 32-bit frozen screen (fourth byte ignored)
  const TDIB* Mascot = nullptr;  // 32-bit premultiplied, may be null
  TRect MascotRect;
  int32_t MascotAlpha = 0;
  const std::vector<TInk>* Strokes = nullptr;  // a copy taken under StrokeLock
  TAnnotationPen Pen;
};

// The overlay's painter with the outline's dash and stroke converters.
class TNormalView {
 public:
  TNormalView();
  TNormalView(const TNormalView&) = delete;
  TNormalView& operator=(const TNormalView&) = delete;

  // Rebuilds rectangle C of Layer (32-bit, the frozen screen's size) and composes it over
  // the screen into Dest (32-bit, same size) at the same place. Nothing outside C of
  // Dest changes.
  void Paint(const TNormalViewScene& scene, TDIB& layer, TDIB& dest, TRect c);

  TAgg2D& Painter() { return painter_; }

 private:
  void DrawSelection(const TInk& selection, TDIB& layer, const TRect& clip);

  TAgg2D painter_;
  TAggDash outlineDash_;
  TAggDash::TDashStroke outlineStroke_;
};

// The vector facade's clear operation over the inside of the closed polygon Q
// (anti-aliased, non-zero winding) in the 32-bit Layer, inside Clip, with the painter's
// path and rasteriser (its clip box applies too): fully covered pixels become
// transparent black, edge pixels lose their covered fraction.
void ClearPolygon(TAgg2D& painter, const TPoly& q, TDIB& layer, const TRect& clip);

}  // namespace capyra
