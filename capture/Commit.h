#pragma once
// Commit: ends the overlay with its current selection. It composes the capture at most
// once per overlay; a later call (a hot key or deactivation while the overlay closes)
// does nothing.
#include <functional>

#include "capture/CaptureComposition.h"

namespace capyra {

struct TCommitSteps {
  // Whether the main window already holds a capture.
  std::function<bool()> CaptureHeld;
  // Stops the overlay's worker, so the strokes stay still while they are read.
  std::function<void()> StopCatchThread;
  // The frozen screen, the selection and the annotations, read after the worker stopped.
  std::function<TCompositionInput()> Gather;
  // Hands the images to the main window, which applies its after-capture policy.
  std::function<void(TComposedCapture&&)> HandOver;
  // Closes the overlay and frees the frozen screen.
  std::function<void()> CloseOverlay;
};

// Returns false when it did nothing because a capture was already held.
bool Commit(const TCommitSteps& steps);

}  // namespace capyra
