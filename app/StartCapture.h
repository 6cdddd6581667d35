#pragma once
// The capture entry: freezes the screen and opens the overlay.
#include <string>

#include "capture/CaptureMode.h"

namespace capyra {

// Nothing while an overlay is open.
void StartCapture(TCaptureMode mode);

// Readies what the next capture needs without holding frame-sized memory (while the
// program is idle in the tray).
void PrepareCapture();

// The overlay's first paint of its own has been sent to the window (main thread).
void OverlayPaintShown();

// The overlay closed: its grabbed pictures, the shared memory they came through and the
// overlay's window are given back to the system.
void ReleaseCaptureMemory();

// Closes the overlay and frees its window and the screen grabber (the end of the
// program, while the X connection is still open).
void ReleaseCaptureResources();

// Plays ProgramFolder + Name when that file exists, asynchronously.
void PlayOverlaySound(const std::string& name);

}  // namespace capyra
