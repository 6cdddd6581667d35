#pragma once
// Freezing the screen: FrozenScreen, DesktopOrigin and CaptureArea of the coming capture.
#include <cstdint>
#include <memory>

#include "capture/CaptureMode.h"
#include "capture/ScreenSource.h"
#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

// Process-wide values of the capture being made (main thread only).
// ScreenCopy is the grabbed picture as 32-bit B, G, R, pad rows (the pad byte means
// nothing): the form the window system shows without conversion, so the overlay can be
// on screen before the 24-bit FrozenScreen is made from it.
extern std::unique_ptr<TDIB> ScreenCopy;
extern std::unique_ptr<TDIB> FrozenScreen;  // 24-bit; pixel (0, 0) = the virtual screen's top-left
extern TPoint DesktopOrigin;                // screen coordinates of that corner
extern TRect CaptureArea;                   // the part of the picture holding captured pixels

// Fills ScreenCopy, DesktopOrigin and CaptureArea and drops any earlier FrozenScreen.
// The window mode keeps only the foreground window (black elsewhere); the pointer is drawn
// unless the mode is the zoom's or CapturePointer is off.
void GrabScreen(TCaptureMode mode, bool capturePointer, TScreenSource& source);

// Makes FrozenScreen from ScreenCopy unless it exists already, and returns it (null when
// there is no grab). Everything that reads FrozenScreen calls this first.
TDIB* FreezeScreen();

// Frees the grabbed pictures (the overlay closed).
void ReleaseScreenGrab();

// The pointer's premultiplied image blended into a 32-bit bitmap at bitmap position
// (X, Y) of its top-left corner.
void DrawPointerImage(const TPointerImage& image, TDIB& dest, int32_t x, int32_t y);

}  // namespace capyra
