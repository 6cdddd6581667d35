#pragma once
// The deferred free of a lightweight layered control (message 0xB021): the control is
// deleted by the main thread's event loop, after whatever is running now has finished.
#include "ui/ThreadedLayeredControl.h"

namespace capyra {

void PostFreeToMainThread(TLightweightLayeredControl* control);

}  // namespace capyra
