/*
 * Reads an X server's screen for capture. Pixels come from drawable_, which is the root or a
 * drawable set by ReadFrom, placed at its screen origin. They are read first through a MIT-SHM
 * segment that is reused across grabs and can be lent to bitmaps, then through plain GetImage in
 * bands. CopyScreen and GrabInPlace send an XFixes cursor request ahead of the pixels, and
 * ReadPointerImage reads that pending reply, so screen and pointer share one round trip. Which
 * extensions exist is asked once and cached.
 */
#include "platform/XScreenSource.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gfx/kernels/RowBands.h"
#include "platform/XConnection.h"
#include "platform/XShmSegment.h"
#include "platform/XcbReply.h"

namespace capyra {

namespace {
// Whether the server hands back root pixels as 32-bit B, G, R, pad words.
bool RootIs32Bit(xcb_connection_t* c, uint8_t depth) {
  // The bitmaps' B, G, R bytes match only one 32-bit little-endian word per pixel; the first
  // pixmap format listed for the depth decides.
  if (depth != 24 && depth != 32) return false;
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
  }
  return false;
}

void CopyRows(const uint8_t* src, int32_t srcStride, int32_t width, int32_t height, TDIB& dest, int32_t x,
              int32_t y) {
  // Destination rows start at column x of row y and advance by dest's own stride, which may differ
  // from srcStride.
  uint8_t* base = dest.ScanLine(y) + static_cast<size_t>(x) * 4;
  const int32_t destStride = dest.WidthBytes();
  auto rows = [=](int32_t from, int32_t to) {
    for (int32_t row = from; row < to; ++row) {
      std::memcpy(base + static_cast<ptrdiff_t>(row) * destStride, src + static_cast<size_t>(row) * srcStride,
                  static_cast<size_t>(width) * 4);
    }
  };
  // The lambda copies whatever [from, to) range of rows ForRowBands hands it, so no band depends
  // on another.
  ForRowBands(height, int64_t{width} * height, rows);
}
}  // namespace

TXScreenSource::TXScreenSource(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root), drawable_(root) {}

void TXScreenSource::ReadFrom(xcb_drawable_t d, TPoint origin) {
  drawable_ = d;
  origin_ = origin;
}

TXScreenSource::~TXScreenSource() {
  DropPendingPointer();
  ReleaseSegment();
}

bool TXScreenSource::XFixesAvailable() {
  // Asked once: a server without XFixes 4.0 leaves this false for the source's whole life.
  if (!xfixesChecked_) {
    xfixesChecked_ = true;
    TXcbReply<xcb_xfixes_query_version_reply_t> v(
        xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 4, 0), nullptr));
    xfixesAvailable_ = v != nullptr;
  }
  return xfixesAvailable_;
}

void TXScreenSource::DropPendingPointer() {
  // Discards the reply of a cursor request that nobody will read, so it does not wait in the
  // connection's queue.
  if (pendingPointer_ == 0) return;
  xcb_discard_reply(c_, pendingPointer_);
  pendingPointer_ = 0;
}

TRect TXScreenSource::VirtualScreen() {
  // Both questions go out together: one round trip to the server instead of two.
  const auto monitorsCookie = xcb_randr_get_monitors(c_, root_, 1);
  const auto rootCookie = xcb_get_geometry(c_, root_);
  TRect u{0, 0, 0, 0};
  bool any = false;
  // Active monitors only (the 1 above); empty ones are skipped and the rest joined into one
  // bounding box. Monitors of 1920x1080 at (0, 0) and 1280x1440 at (1920, 0) give (0, 0, 3200,
  // 1440).
  TXcbReply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(c_, monitorsCookie, nullptr));
  if (monitors) {
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
      const TRect m = MakeSizedRect(it.data->x, it.data->y, it.data->width, it.data->height);
      if (m.IsEmpty()) continue;
      u = any ? TRect{std::min(u.Left, m.Left), std::min(u.Top, m.Top), std::max(u.Right, m.Right),
                      std::max(u.Bottom, m.Bottom)}
              : m;
      any = true;
    }
  }
  TXcbReply<xcb_get_geometry_reply_t> root(xcb_get_geometry_reply(c_, rootCookie, nullptr));
  // Without the root's geometry the answer is the union, or a 1x1 rectangle when there is none
  // either; without monitors it is the whole root.
  if (!root) return any ? u : TRect{0, 0, 1, 1};
  const TRect rootRect{0, 0, root->width, root->height};
  if (!any) return rootRect;
  // Monitors never reach outside the root window; keep the union inside it.
  const TRect clipped = Intersect(u, rootRect);
  return clipped.IsEmpty() ? rootRect : clipped;
}

bool TXScreenSource::ForegroundWindowRect(TRect& r) {
  // Without _NET_ACTIVE_WINDOW there is no answer; a missing _NET_FRAME_EXTENTS only leaves the
  // frame out.
  const xcb_atom_t active = InternAtom(c_, "_NET_ACTIVE_WINDOW");
  const xcb_atom_t extents = InternAtom(c_, "_NET_FRAME_EXTENTS");
  if (!active) return false;
  TXcbReply<xcb_get_property_reply_t> prop(
      xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!prop || xcb_get_property_value_length(prop.get()) < 4) return false;
  const xcb_window_t w = *static_cast<xcb_window_t*>(xcb_get_property_value(prop.get()));
  if (w == 0 || w == root_) return false;

  TXcbReply<xcb_get_window_attributes_reply_t> attrs(
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
  if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  TXcbReply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
  TXcbReply<xcb_translate_coordinates_reply_t> pos(
      xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
  if (!geo || !pos) return false;
  // The border belongs to the window's outer rectangle, and so does the frame the window
  // manager draws around it.
  const int32_t b = geo->border_width;
  // A window at (100, 50) of 800x600 without border, with extents 1, 1, 30, 1, gives (99, 20, 901,
  // 651).
  TRect outer{pos->dst_x - b, pos->dst_y - b, pos->dst_x + geo->width + b, pos->dst_y + geo->height + b};
  if (extents) {
    TXcbReply<xcb_get_property_reply_t> ext(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (ext && xcb_get_property_value_length(ext.get()) >= 16) {
      const uint32_t* e = static_cast<uint32_t*>(xcb_get_property_value(ext.get()));  // left, right, top, bottom
      outer.Left -= static_cast<int32_t>(e[0]);
      outer.Right += static_cast<int32_t>(e[1]);
      outer.Top -= static_cast<int32_t>(e[2]);
      outer.Bottom += static_cast<int32_t>(e[3]);
    }
  }
  r = outer;
  return true;
}

bool TXScreenSource::EnsureSegment(size_t bytes) {
  // A segment still lent to a bitmap is never written again: a new one replaces it.
  if (shmAddr_ && shmSize_ >= bytes && mapping_.use_count() == 1) return true;
  ReleaseSegment();
  TXShmAttachment a;
  // The new segment is exactly the size asked for, so a larger grab later replaces it again.
  if (!AttachNewShmSegment(c_, bytes, false, a)) return false;
  shmSeg_ = a.Seg;
  shmId_ = a.Id;
  shmAddr_ = a.Addr;
  shmSize_ = bytes;
  // The deleter detaches the memory from this process; copies held by bitmaps delay that until
  // they go.
  mapping_ = std::shared_ptr<void>(a.Addr, [](void* p) { shmdt(p); });
  return true;
}

void TXScreenSource::ReleaseSegment() {
  if (!shmAddr_) return;
  xcb_shm_detach(c_, shmSeg_);
  xcb_flush(c_);
  mapping_.reset();  // unmapped here, or when the last bitmap using it goes
  shmAddr_ = nullptr;
  shmSize_ = 0;
  shmId_ = -1;
}

void TXScreenSource::QueryExtensions() {
  ShmAvailable();
  XFixesAvailable();
}

bool TXScreenSource::ShmAvailable() {
  if (!shmChecked_) {
    shmChecked_ = true;
    TXcbReply<xcb_shm_query_version_reply_t> v(xcb_shm_query_version_reply(c_, xcb_shm_query_version(c_), nullptr));
    shmAvailable_ = v != nullptr;
  }
  return shmAvailable_;
}

// Screen rectangle S into the start of the segment, as rows of S's width.
bool TXScreenSource::ShmGetImage(const TRect& s) {
  if (!ShmAvailable()) return false;
  // A 1920x1080 rectangle needs 1920 x 1080 x 4 = 8294400 bytes.
  const size_t bytes = static_cast<size_t>(s.Width()) * static_cast<size_t>(s.Height()) * 4;
  if (!EnsureSegment(bytes)) return false;
  // Offsets in the drawable are the screen rectangle minus origin_; all planes go to offset 0 of
  // the segment.
  TXcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
      c_,
      xcb_shm_get_image(c_, drawable_, static_cast<int16_t>(s.Left - origin_.X), static_cast<int16_t>(s.Top - origin_.Y),
                        static_cast<uint16_t>(s.Width()), static_cast<uint16_t>(s.Height()), ~0u,
                        XCB_IMAGE_FORMAT_Z_PIXMAP, shmSeg_, 0),
      nullptr));
  // A depth that does not give 32-bit words counts as failure, so CopyScreen falls back to
  // GetImage.
  return reply && RootIs32Bit(c_, reply->depth);
}

bool TXScreenSource::CopyWithShm(const TRect& s, TDIB& dest, int32_t x, int32_t y) {
  if (!ShmGetImage(s)) return false;
  CopyRows(static_cast<const uint8_t*>(shmAddr_), s.Width() * 4, s.Width(), s.Height(), dest, x, y);
  return true;
}

std::unique_ptr<TDIB> TXScreenSource::GrabInPlace(const TRect& s) {
  if (s.IsEmpty()) return nullptr;
  DropPendingPointer();
  // Sent before the image so both replies come back together; ReadPointerImage reads it, or the
  // next grab discards it.
  if (XFixesAvailable()) pendingPointer_ = xcb_xfixes_get_cursor_image(c_).sequence;
  if (!ShmGetImage(s)) return nullptr;
  // The segment's rows are exactly a 32-bit bitmap's rows (stride = width x 4): the
  // bitmap uses them where the server put them and keeps the mapping while it lives.
  auto bitmap = std::make_unique<TDIB>();
  bitmap->TakeStore(TDIBSharedImage::CreateExternal(s.Width(), s.Height(), 32, static_cast<uint8_t*>(shmAddr_),
                                                    [keep = mapping_]() mutable { keep.reset(); }));
  return bitmap;
}

bool TXScreenSource::CopyWithGetImage(const TRect& s, TDIB& dest, int32_t x, int32_t y) {
  // In bands, so that no reply grows past what the server allows.
  const int32_t band = std::max(1, (4 << 20) / std::max(1, s.Width() * 4));
  for (int32_t top = s.Top; top < s.Bottom; top += band) {
    const int32_t h = std::min(band, s.Bottom - top);
    TXcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable_, static_cast<int16_t>(s.Left - origin_.X),
                      static_cast<int16_t>(top - origin_.Y),
                      static_cast<uint16_t>(s.Width()), static_cast<uint16_t>(h), ~0u),
        nullptr));
    if (!reply || !RootIs32Bit(c_, reply->depth)) return false;
    if (xcb_get_image_data_length(reply.get()) < s.Width() * h * 4) return false;
    CopyRows(xcb_get_image_data(reply.get()), s.Width() * 4, s.Width(), h, dest, x, y + (top - s.Top));
  }
  return true;
}

bool TXScreenSource::CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) {
  // Rejects a destination that is not 32-bit or that S would not fit into at (x, y).
  if (s.IsEmpty() || dest.BitCount() != 32) return false;
  if (x < 0 || y < 0 || x + s.Width() > dest.Width() || y + s.Height() > dest.Height()) return false;
  DropPendingPointer();
  if (XFixesAvailable()) pendingPointer_ = xcb_xfixes_get_cursor_image(c_).sequence;
  // Shared memory first; if any step of it fails, the pixels are read again through GetImage.
  return CopyWithShm(s, dest, x, y) || CopyWithGetImage(s, dest, x, y);
}

bool TXScreenSource::ReadPointerImage(TPointerImage& image) {
  if (!XFixesAvailable()) return false;
  xcb_xfixes_get_cursor_image_cookie_t cookie{pendingPointer_};
  pendingPointer_ = 0;
  // Without a request pending from a grab, a new one is sent and waited for.
  if (cookie.sequence == 0) cookie = xcb_xfixes_get_cursor_image(c_);
  TXcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(xcb_xfixes_get_cursor_image_reply(c_, cookie, nullptr));
  if (!reply || reply->width == 0 || reply->height == 0) return false;
  const int n = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
  if (n < reply->width * reply->height) return false;
  const uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
  image.Width = reply->width;
  image.Height = reply->height;
  image.HotX = reply->xhot;
  image.HotY = reply->yhot;
  // Position is the hot spot's place on screen; the image's top-left is Position minus (HotX,
  // HotY).
  image.Position = TPoint{reply->x, reply->y};
  image.Pixels.assign(px, px + static_cast<size_t>(reply->width) * reply->height);
  return true;
}

}  // namespace capyra
