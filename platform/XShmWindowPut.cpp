/*
 * Sends part of a 32-bit picture to an ARGB window by copying its rows into one read-only shared
 * segment and asking the server to put them from there. The segment is reused and grows as needed.
 * The graphics context and the window's depth are cached for the last window used. After each put
 * a get-input-focus request follows, and its reply is awaited before the segment is written again
 * or detached.
 */
#include "platform/XShmWindowPut.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>
#include <cstring>

#include "platform/XcbReply.h"
#include "platform/XShmSegment.h"

namespace capyra {

TXShmWindowPut::TXShmWindowPut(xcb_connection_t* c) : c_(c) {
  if (!c_) return;
  TXcbReply<xcb_shm_query_version_reply_t> v(xcb_shm_query_version_reply(c_, xcb_shm_query_version(c_), nullptr));
  // Availability is only whether the MIT-SHM version query answers; a segment that cannot be made
  // clears it later.
  available_ = v != nullptr;
}

TXShmWindowPut::~TXShmWindowPut() {
  // Waits for the last put's round trip, so the server has finished reading before the segment is
  // detached.
  if (pending_) std::free(xcb_get_input_focus_reply(c_, done_, nullptr));
  ReleaseSegment();
  if (gc_) xcb_free_gc(c_, gc_);
  if (c_) xcb_flush(c_);
}

bool TXShmWindowPut::EnsureSegment(size_t bytes) {
  if (addr_ && size_ >= bytes) return true;
  ReleaseSegment();
  // A need of 1000000 bytes gets 1125000, so a slightly larger area next time reuses the segment.
  bytes += bytes / 8;  // room for a window that grows a little
  TXShmAttachment a;
  if (!AttachNewShmSegment(c_, bytes, true, a)) return false;
  seg_ = a.Seg;
  addr_ = static_cast<uint8_t*>(a.Addr);
  size_ = bytes;
  return true;
}

void TXShmWindowPut::ReleaseSegment() {
  if (!addr_) return;
  xcb_shm_detach(c_, seg_);
  shmdt(addr_);
  addr_ = nullptr;
  size_ = 0;
}

uint8_t TXShmWindowPut::WindowDepth(xcb_window_t window) {
  if (window != depthOf_) {
    TXcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
    depthOf_ = window;
    depth_ = g ? g->depth : 0;
  }
  return depth_;
}

bool TXShmWindowPut::Put(xcb_window_t window, const TDIB& picture, const TRect& area) {
  if (!available_ || !window || picture.BitCount() != 32) return false;
  const TRect a = Intersect(area, picture.BoundsRect());
  if (a.IsEmpty()) return true;
  // A depth of 0, left by a failed geometry query, is refused the same way.
  if (WindowDepth(window) != 32) return false;
  const size_t rowBytes = static_cast<size_t>(a.Width()) * 4;
  if (pending_) {
    // Not to overwrite what the server may still be reading.
    std::free(xcb_get_input_focus_reply(c_, done_, nullptr));
    pending_ = false;
  }
  if (!EnsureSegment(rowBytes * static_cast<size_t>(a.Height()))) {
    available_ = false;
    return false;
  }
  for (int32_t y = a.Top; y < a.Bottom; ++y)
    std::memcpy(addr_ + static_cast<size_t>(y - a.Top) * rowBytes, picture.ScanLine(y) + static_cast<size_t>(a.Left) * 4, rowBytes);
  if (gcWindow_ != window) {
    if (gc_) xcb_free_gc(c_, gc_);
    gc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, gc_, window, 0, nullptr);
    gcWindow_ = window;
  }
  xcb_shm_put_image(c_, window, gc_, static_cast<uint16_t>(a.Width()), static_cast<uint16_t>(a.Height()), 0, 0,
                    static_cast<uint16_t>(a.Width()), static_cast<uint16_t>(a.Height()), static_cast<int16_t>(a.Left),
                    static_cast<int16_t>(a.Top), 32, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg_, 0);
  // Replies come in request order, so this one's arrival means the put before it has been handled.
  done_ = xcb_get_input_focus(c_);
  pending_ = true;
  xcb_flush(c_);
  return true;
}

}  // namespace capyra
