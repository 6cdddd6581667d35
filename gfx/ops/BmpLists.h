#pragma once
// Frame strips: one bitmap holding equally sized frames side by side, left to right.
// KVCount > 0 is the number of frames; KVCount < 0 is minus the frame width; 0 means no
// frames. TDIBmpList holds one strip as its Glyph and publishes the frame size.
#include <cstdint>

#include "gfx/DIBmp.h"
#include "gfx/Geometry.h"

namespace capyra {

int32_t FrameWidth(const TDIBmp& strip);
int32_t FrameCount(const TDIBmp& strip);
// Index > 0: frame Index; Index <= 0: a pixel offset (0 is the first frame, -n starts at
// column n). Top 0, full height.
TRect FrameRect(const TDIBmp& strip, int32_t index);
// Index <= 0 unchanged; a positive index is limited to FrameCount - 1.
int32_t ClampFrame(const TDIBmp& strip, int32_t index);

class TDIBmpList {
 public:
  TDIBmpList();
  ~TDIBmpList();
  TDIBmpList(const TDIBmpList&) = delete;
  TDIBmpList& operator=(const TDIBmpList&) = delete;

  TDIBmp& Glyph() { return glyph_; }
  const TDIBmp& Glyph() const { return glyph_; }
  // Shares the source's store (no pixel copy) and takes its frame layout and draw mode.
  void SetGlyph(const TDIBmp* source) { glyph_.Assign(source); }

  int32_t DefaultWidth = 0;
  int32_t DefaultHeight = 0;

 private:
  void GlyphChanged();
  TDIBmp glyph_;
};

}  // namespace capyra
