#pragma once
// TWaitAnimForm: a small spinning ring of coloured dots that follows the mouse pointer
// while the program is busy, drawn on a thread of its own.
#include <cstdint>

#include "ui/ThreadedLayeredControl.h"

namespace capyra {

class TWaitAnimForm : public TThreadedLayeredControl {
 public:
  TWaitAnimForm();
  void Start() override;
  void Frame() override;
  // Draws the ring for ElapsedMs into the buffer (t: the clock for the colour, in ms).
  void PaintRing(double t);
  int32_t Nesting = 0;
  int32_t FrameCount() const { return frames_; }
  double DotSize() const { return dotSize_; }

 private:
  int32_t frames_ = 0;
  double dotSize_;
};

}  // namespace capyra
