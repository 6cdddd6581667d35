#pragma once
// Where the overlay's model asks for repaints: the overlay window, in client coordinates.
#include "gfx/Geometry.h"

namespace capyra {

class TRepaintTarget {
 public:
  virtual ~TRepaintTarget() = default;
  // May be called from the worker thread.
  virtual void Invalidate(const TRect& r) = 0;
  virtual void InvalidateAll() = 0;
};

}  // namespace capyra
