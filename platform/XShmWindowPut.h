#pragma once
// Puts part of a 32-bit picture straight into a 32-bit (ARGB) X window through a segment
// of shared memory: one copy into the segment and the server's own from it, where the
// toolkit's repaint would first clear its copy of the window and copy the picture in.
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

#include "gfx/DIBmp.h"

namespace capyra {

class TXShmWindowPut {
 public:
  explicit TXShmWindowPut(xcb_connection_t* c);
  ~TXShmWindowPut();
  TXShmWindowPut(const TXShmWindowPut&) = delete;
  TXShmWindowPut& operator=(const TXShmWindowPut&) = delete;

  // Area of Picture (a 32-bit premultiplied bitmap the window's size) into the window at
  // the same place; false when it cannot be done this way (no MIT-SHM, a window that is
  // not 32 bits deep), and then nothing was sent.
  bool Put(xcb_window_t window, const TDIB& picture, const TRect& area);

 private:
  bool EnsureSegment(size_t bytes);
  void ReleaseSegment();
  uint8_t WindowDepth(xcb_window_t window);

  xcb_connection_t* c_;
  bool available_ = false;
  uint32_t seg_ = 0;
  uint8_t* addr_ = nullptr;
  size_t size_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_window_t gcWindow_ = 0;
  xcb_window_t depthOf_ = 0;
  uint8_t depth_ = 0;
  // The server reads the segment after the put: the next write waits for this reply.
  bool pending_ = false;
  xcb_get_input_focus_cookie_t done_{};
};

}  // namespace capyra
