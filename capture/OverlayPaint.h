#pragma once
// The start of every overlay paint: which view to paint and with what.
#include <vector>

#include "capture/Ink.h"
#include "capture/Magnifier.h"
#include "capture/NormalView.h"
#include "capture/OverlayState.h"

namespace capyra {

// Takes the shown zoom and offset (under StrokeLock) as the paint's view: the zoom
// rounded to 1/65536, and at whole zooms whole offsets, so the picture sits on whole
// pixels. Returns whether the magnifier view is painted (a zoom above 1 or an overlay
// opened by the zoom key).
bool BeginOverlayPaint(TOverlayState& s);

// A copy of the stroke list taken under StrokeLock: the paint draws from it while the
// worker keeps extending the strokes.
std::vector<TInk> SnapshotStrokes(TOverlayState& s);

TMagnifierScene MagnifierSceneOf(const TOverlayState& s, const TDIB* frozen);
// Strokes must outlive the scene.
TNormalViewScene NormalSceneOf(const TOverlayState& s, const TDIB* screen, const TDIB* mascot,
                               const std::vector<TInk>& strokes);

}  // namespace capyra
