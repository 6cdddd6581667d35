#pragma once
// The window of a lightweight layered control on X11: an override-redirect 32-bit ARGB
// window on a connection of its own (made on the thread that runs the control), with an
// empty input shape so the mouse never hits it. Without a compositing manager it is shaped
// to its non-transparent pixels.
#include <memory>

#include "ui/ThreadedLayeredControl.h"

namespace capyra {

// Null when there is no X server or no 32-bit visual.
std::unique_ptr<TLightweightWindow> MakeXLightweightWindow();

}  // namespace capyra
