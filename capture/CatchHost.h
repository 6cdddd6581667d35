#pragma once
// What the overlay's worker needs from the desktop: the pointer, repaint requests and a
// frame clock. The desktop layer implements it; tests use fakes.
#include "capture/RepaintTarget.h"
#include "gfx/Geometry.h"

namespace capyra {

class TCatchHost : public TRepaintTarget {
 public:
  // Pointer position in screen coordinates; false when it cannot be read.
  virtual bool ReadPointer(TPoint& screen) = 0;
  // Blocks until the next displayed frame; false when there is no frame clock.
  virtual bool WaitFrame() = 0;
  // Called on the worker thread as it starts: runs it one step above normal priority, so
  // pointer sampling stays regular while the main thread paints. Where the system does not
  // allow it, the thread stays at normal priority.
  virtual void RaiseWorkerPriority() = 0;
};

}  // namespace capyra
