#pragma once
// The normal view's last step: the overlay's premultiplied layer over the frozen screen,
// written as opaque 32-bit pixels into the picture that goes to the window.
#include <cstdint>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// For rectangle R: Dest := Layer source-over the screen made opaque (BlendOver with full
// weight), at the same positions in all three bitmaps. Screen and Dest are 32-bit (the
// screen's fourth byte is ignored), Layer 32-bit premultiplied. R is clipped to all three.
// Large rectangles are shared between threads by rows.
void ComposeLayerOverScreen(const TDIB& layer, const TDIB& screen, TDIB& dest, TRect r);

// What the untouched overlay shows: the tint everywhere and the mascot picture at
// MascotRect with weight MascotAlpha.
struct TFirstFrame {
  const TDIB* Screen = nullptr;  // 32-bit
  const TDIB* Mascot = nullptr;  // 32-bit premultiplied, may be null
  TRect MascotRect;
  int32_t MascotAlpha = 255;
  uint32_t Tint = 0;
};

// Rows [first, last) of rectangle R of the first frame. The layer's mascot rows inside R
// are rebuilt (tint, then the mascot over it) unless LayerTinted says every layer pixel
// already holds the tint, in which case only the mascot is blended in; rows without the
// mascot never read the layer and are composed in one weighting pass. Touches only its
// own rows, so disjoint row ranges may run on two threads at once.
void ComposeFirstFrameRows(const TFirstFrame& f, TDIB& layer, bool layerTinted, TDIB& dest, TRect r, int32_t first,
                           int32_t last);

// The whole of R, shared between threads by rows when it is large.
void ComposeFirstFrame(const TFirstFrame& f, TDIB& layer, bool layerTinted, TDIB& dest, TRect r);

}  // namespace capyra
