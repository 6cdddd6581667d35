/*
 * Freezes the screen on the X server for capture. Available checks Render once and finds the
 * root's picture format and a B, G, R, A one. FreezeAndShow and FreezeAsIs each work under a
 * server grab: they copy the screen into a pixmap, map an override-redirect frame that keeps what
 * lay beneath it, and grab keyboard and pointer to it. FreezeAndShow also blacks out, tints and
 * draws pointer and mascot. WaitShown waits until the server has handled all of it. HandOverTo
 * lets the event filter retarget the frame's input to the overlay. CopyScreen and GrabInPlace read
 * the frozen pixmap through the shared TXScreenSource, and Release frees the frame.
 */
#include "platform/XServerFreeze.h"

#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/XcbReply.h"

namespace capyra {

namespace {
xcb_rectangle_t XRect(const TRect& r) {
  return xcb_rectangle_t{static_cast<int16_t>(r.Left), static_cast<int16_t>(r.Top), static_cast<uint16_t>(r.Width()),
                         static_cast<uint16_t>(r.Height())};
}

// A 32-bit premultiplied picture of Width x Height from rows of 0xAARRGGBB words.
xcb_render_picture_t UploadPicture(xcb_connection_t* c, xcb_drawable_t root, xcb_render_pictformat_t format,
                                   int32_t width, int32_t height, const uint8_t* rows) {
  // A depth-32 pixmap on the root's screen, filled by one PutImage of width x height x 4 bytes
  // without row padding.
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, 32, pixmap, root, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                0, 0, 0, 32, static_cast<uint32_t>(width) * height * 4, rows);
  xcb_free_gc(c, gc);
  const xcb_render_picture_t picture = xcb_generate_id(c);
  xcb_render_create_picture(c, picture, pixmap, format, 0, nullptr);
  xcb_free_pixmap(c, pixmap);  // the picture keeps it
  return picture;
}
}  // namespace

TXServerFreeze::TXServerFreeze(xcb_connection_t* c, xcb_window_t root, TXScreenSource& screen)
    : c_(c), root_(root), screen_(screen) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

TXServerFreeze::~TXServerFreeze() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  if (pendingPointer_ != 0) xcb_discard_reply(c_, pendingPointer_);
  Release();
  FreePicture(mascotPicture_);
  xcb_flush(c_);
}

bool TXServerFreeze::Available() {
  // Cached after the first call, failures included: checked_ is set before any early return.
  if (checked_) return available_;
  checked_ = true;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_render_id);
  if (!ext || !ext->present) return false;
  TXcbReply<xcb_render_query_version_reply_t> version(
      xcb_render_query_version_reply(c_, xcb_render_query_version(c_, 0, 11), nullptr));
  TXcbReply<xcb_render_query_pict_formats_reply_t> formats(
      xcb_render_query_pict_formats_reply(c_, xcb_render_query_pict_formats(c_), nullptr));
  if (!version || !formats) return false;

  const xcb_screen_t* rootScreen = nullptr;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c_)); it.rem; xcb_screen_next(&it)) {
    // The root's own screen supplies the depth and visual for the frozen pixmap and the frame.
    if (it.data->root == root_) rootScreen = it.data;
  }
  if (!rootScreen) return false;
  depth_ = rootScreen->root_depth;
  for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem; xcb_render_pictscreen_next(&s)) {
    for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d)) {
      for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v)) {
        // The root visual's picture format, so pictures over the pixmap and the frame read their
        // pixels as the server stores them.
        if (v.data->visual == rootScreen->root_visual) rootFormat_ = v.data->format;
      }
    }
  }
  for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.get()); f.rem;
       xcb_render_pictforminfo_next(&f)) {
    const xcb_render_pictforminfo_t& p = *f.data;
    const xcb_render_directformat_t& d = p.direct;
    // The bitmaps' own layout: B, G, R, A bytes of a little-endian word.
    if (p.type == XCB_RENDER_PICT_TYPE_DIRECT && p.depth == 32 && d.alpha_shift == 24 && d.alpha_mask == 0xFF &&
        d.red_shift == 16 && d.red_mask == 0xFF && d.green_shift == 8 && d.green_mask == 0xFF && d.blue_shift == 0 &&
        d.blue_mask == 0xFF) {
      argbFormat_ = p.id;
    }
  }
  const xcb_setup_t* setup = xcb_get_setup(c_);
  // Mascot and cursor words are uploaded as they lie in memory, which needs LSB byte order.
  available_ = rootFormat_ != 0 && argbFormat_ != 0 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  return available_;
}

void TXServerFreeze::SetMascot(const TDIB& mascot) {
  // Ignored unless Render is usable and the bitmap is 32-bit and not empty; an earlier mascot then
  // stays.
  if (!Available() || mascot.BitCount() != 32 || mascot.Width() <= 0 || mascot.Height() <= 0) return;
  FreePicture(mascotPicture_);
  // Rows of a 32-bit bitmap have no padding: they go to the server as they are.
  mascotPicture_ = UploadPicture(c_, root_, argbFormat_, mascot.Width(), mascot.Height(), mascot.ScanLine(0));
  mascotWidth_ = mascot.Width();
  mascotHeight_ = mascot.Height();
}

void TXServerFreeze::AskForPointer() {
  if (pendingPointer_ != 0) return;
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
  // The reply is not read here: Begin takes the sequence number, so the answer can arrive while
  // other work goes on.
  if (xfixes && xfixes->present) pendingPointer_ = xcb_xfixes_get_cursor_image(c_).sequence;
}

void TXServerFreeze::FreePicture(xcb_render_picture_t& p) {
  if (p != 0) xcb_render_free_picture(c_, p);
  p = 0;
}

void TXServerFreeze::DrawPointer(xcb_xfixes_get_cursor_image_cookie_t cookie, const TRect& vs) {
  TXcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(xcb_xfixes_get_cursor_image_reply(c_, cookie, nullptr));
  if (!reply || reply->width == 0 || reply->height == 0) return;
  if (xcb_xfixes_get_cursor_image_cursor_image_length(reply.get()) < reply->width * reply->height) return;
  const xcb_render_picture_t pointer =
      UploadPicture(c_, root_, argbFormat_, reply->width, reply->height,
                    reinterpret_cast<const uint8_t*>(xcb_xfixes_get_cursor_image_cursor_image(reply.get())));
  // Pointer position minus hot spot, relative to vs: pointer (500, 300) with hot spot (4, 4) and
  // vs at (0, 0) lands at (496, 296).
  const int16_t x = static_cast<int16_t>(reply->x - reply->xhot - vs.Left);
  const int16_t y = static_cast<int16_t>(reply->y - reply->yhot - vs.Top);
  // Into the frozen picture and into the frame that shows it.
  for (const xcb_render_picture_t dest : {frozenPicture_, windowPicture_}) {
    xcb_render_composite(c_, XCB_RENDER_PICT_OP_OVER, pointer, 0, dest, 0, 0, 0, 0, x, y, reply->width, reply->height);
  }
  xcb_render_free_picture(c_, pointer);
}

bool TXServerFreeze::Begin(const TRect& vs, const std::optional<TRect>& foreground, bool pointer,
                           xcb_xfixes_get_cursor_image_cookie_t& pointerCookie) {
  // Any earlier freeze is freed first, so one object holds at most one frame.
  Release();
  if (pointer && Available()) AskForPointer();  // unless asked already
  pointerCookie.sequence = pendingPointer_;
  pendingPointer_ = 0;
  const bool possible = Available() && !vs.IsEmpty();
  // A cursor reply that will not be drawn is discarded, so pointerCookie is nonzero only when
  // DrawPointer is to read it.
  if (pointerCookie.sequence != 0 && (!pointer || !possible)) {
    xcb_discard_reply(c_, pointerCookie.sequence);
    pointerCookie.sequence = 0;
  }
  if (!possible) return false;
  frozenRect_ = vs;
  foreground_ = foreground;
  return true;
}

void TXServerFreeze::CopyToPixmap(const TRect& keep, const std::vector<xcb_rectangle_t>& outside) {
  const TRect& vs = frozenRect_;
  frozen_ = xcb_generate_id(c_);
  // The pixmap has the root's depth and vs's size; its pixel (0, 0) is the screen's (vs.Left,
  // vs.Top).
  xcb_create_pixmap(c_, depth_, frozen_, root_, static_cast<uint16_t>(vs.Width()), static_cast<uint16_t>(vs.Height()));
  gc_ = xcb_generate_id(c_);
  // Foreground, subwindow mode, graphics exposures (in the order of their mask bits).
  const uint32_t gcValues[] = {0, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
  xcb_create_gc(c_, gc_, frozen_, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, gcValues);
  if (!outside.empty())
    xcb_poly_fill_rectangle(c_, frozen_, gc_, static_cast<uint32_t>(outside.size()), outside.data());
  if (!keep.IsEmpty()) {
    // keep is in picture coordinates, so its source on the root is shifted by vs's top-left.
    xcb_copy_area(c_, root_, frozen_, gc_, static_cast<int16_t>(vs.Left + keep.Left),
                  static_cast<int16_t>(vs.Top + keep.Top), static_cast<int16_t>(keep.Left),
                  static_cast<int16_t>(keep.Top), static_cast<uint16_t>(keep.Width()),
                  static_cast<uint16_t>(keep.Height()));
  }
  frozenPicture_ = xcb_generate_id(c_);
  xcb_render_create_picture(c_, frozenPicture_, frozen_, rootFormat_, 0, nullptr);
}

void TXServerFreeze::MapFrame() {
  const TRect& vs = frozenRect_;
  // A window without a background: on being mapped it holds what the screen showed (the
  // server fills a new window of that kind from what lies under it, with a compositing
  // manager too), and nothing needs to be drawn for it to show the frozen screen.
  window_ = xcb_generate_id(c_);
  // Values follow the mask bits: no background, then override-redirect on, so no window manager
  // frames or moves the window.
  const uint32_t winValues[] = {XCB_BACK_PIXMAP_NONE, 1};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, static_cast<int16_t>(vs.Left),
                    static_cast<int16_t>(vs.Top), static_cast<uint16_t>(vs.Width()),
                    static_cast<uint16_t>(vs.Height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                    XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, winValues);
  xcb_map_window(c_, window_);
  // Keys and clicks from now on are the overlay's, also before its own window is there.
  inputFrom_ = window_;
  inputTo_ = 0;
  // Both replies are discarded, so success is not checked; with owner events off, input is
  // reported to window_.
  xcb_discard_reply(c_, xcb_grab_keyboard(c_, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                          XCB_GRAB_MODE_ASYNC).sequence);
  xcb_discard_reply(c_, xcb_grab_pointer(c_, 0, window_,
                                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                             XCB_EVENT_MASK_POINTER_MOTION,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                         XCB_CURRENT_TIME).sequence);
}

void TXServerFreeze::AskWhenShown() {
  if (shownQuestion_ != 0) xcb_discard_reply(c_, shownQuestion_);
  // Replies come in request order, so once this GetInputFocus reply is in, the server has handled
  // every request sent before it, mapping and drawing included.
  shownQuestion_ = xcb_get_input_focus(c_).sequence;
}

void TXServerFreeze::WaitShown() {
  if (shownQuestion_ == 0) return;
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus_cookie_t{shownQuestion_}, nullptr));
  shownQuestion_ = 0;
}

bool TXServerFreeze::FreezeAndShow(const TRect& vs, const std::optional<TRect>& foreground, bool pointer, uint32_t tint,
                                   const TRect& mascotRect) {
  xcb_xfixes_get_cursor_image_cookie_t pointerCookie{0};
  if (!Begin(vs, foreground, pointer, pointerCookie)) return false;
  const TRect whole{0, 0, vs.Width(), vs.Height()};
  // The part kept, in picture coordinates.
  const TRect keep = foreground ? Intersect(Offset(*foreground, -vs.Left, -vs.Top), whole) : whole;
  std::vector<xcb_rectangle_t> outside;  // black in mode 1
  if (foreground) {
    const TRect parts[] = {{0, 0, whole.Right, keep.Top},
                           {0, keep.Bottom, whole.Right, whole.Bottom},
                           {0, keep.Top, keep.Left, keep.Bottom},
                           {keep.Right, keep.Top, whole.Right, keep.Bottom}};
    for (const TRect& p : parts) {
      // Empty bands are skipped; a foreground wholly off vs makes keep empty, and the whole
      // picture goes black instead.
      if (!keep.IsEmpty() && !p.IsEmpty()) outside.push_back(XRect(p));
    }
    if (keep.IsEmpty()) outside.push_back(XRect(whole));
  }

  // Nobody draws while the screen is copied and covered, so the copy is exactly what the
  // frame shows. The tint destroys what it covers: the copy comes first.
  xcb_grab_server(c_);
  CopyToPixmap(keep, outside);
  MapFrame();
  windowPicture_ = xcb_generate_id(c_);
  // A picture over the frame itself, so what is drawn on it shows on screen.
  xcb_render_create_picture(c_, windowPicture_, window_, rootFormat_, 0, nullptr);
  if (!outside.empty())
    xcb_poly_fill_rectangle(c_, window_, gc_, static_cast<uint32_t>(outside.size()), outside.data());
  // Drawn into the frozen pixmap too, so captures contain the pointer.
  if (pointerCookie.sequence != 0) DrawPointer(pointerCookie, vs);
  // Render colors have 16 bits per channel, and multiplying by 257 spreads an 8-bit value: 0xFF
  // gives 0xFFFF, 0x80 gives 0x8080.
  const auto channel = [tint](int shift) { return static_cast<uint16_t>(((tint >> shift) & 0xFF) * 257); };
  const xcb_render_color_t color{channel(16), channel(8), channel(0), channel(24)};
  const xcb_rectangle_t all = XRect(whole);
  // The tint goes on the frame only, so the frozen pixmap keeps the screen untinted.
  xcb_render_fill_rectangles(c_, XCB_RENDER_PICT_OP_OVER, windowPicture_, color, 1, &all);
  if (mascotPicture_ != 0) {
    // At mascotRect's top-left, cut to the smaller of the mascot's size and the rectangle.
    xcb_render_composite(c_, XCB_RENDER_PICT_OP_OVER, mascotPicture_, 0, windowPicture_, 0, 0, 0, 0,
                         static_cast<int16_t>(mascotRect.Left), static_cast<int16_t>(mascotRect.Top),
                         static_cast<uint16_t>(std::min(mascotWidth_, mascotRect.Width())),
                         static_cast<uint16_t>(std::min(mascotHeight_, mascotRect.Height())));
  }
  // Asked while the grab holds, so its reply follows every drawing request above.
  AskWhenShown();
  xcb_ungrab_server(c_);
  xcb_flush(c_);
  return true;
}

bool TXServerFreeze::FreezeAsIs(const TRect& vs) {
  xcb_xfixes_get_cursor_image_cookie_t pointerCookie{0};
  // No foreground and no pointer: the frame shows the screen unchanged, with no blackout or tint.
  if (!Begin(vs, std::nullopt, false, pointerCookie)) return false;
  xcb_grab_server(c_);
  // The window alone is the frame: it is up as soon as it is mapped, and the copy for
  // the program's pixels follows, still under the grab (under the window the screen is
  // unchanged, and so is what the window shows).
  MapFrame();
  AskWhenShown();
  CopyToPixmap(TRect{0, 0, vs.Width(), vs.Height()}, {});
  xcb_ungrab_server(c_);
  xcb_flush(c_);
  return true;
}

void TXServerFreeze::HandOverTo(xcb_window_t overlay) {
  // From here on the filter retargets input; the frame is raised to the top of the stacking order.
  inputTo_ = overlay;
  if (window_ == 0) return;
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_STACK_MODE, above);
  xcb_flush(c_);
}

bool TXServerFreeze::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Does nothing until both windows are set; the event always goes on to Qt.
  if (inputFrom_ == 0 || inputTo_ == 0 || eventType != "xcb_generic_event_t") return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  switch (ev->response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: {
      // These events share one layout; both windows cover the same screen rectangle, so
      // the event's coordinates hold for the overlay's window as they are.
      auto* input = reinterpret_cast<xcb_key_press_event_t*>(ev);
      // Only the event's window changes, in place; returning false lets Qt deliver it as the
      // overlay window's.
      if (input->event == inputFrom_) input->event = inputTo_;
      break;
    }
    default: break;
  }
  return false;
}

void TXServerFreeze::Release() {
  // Pictures go before the window and pixmap they were made on; ids are zeroed so later calls see
  // no frame.
  if (shownQuestion_ != 0) xcb_discard_reply(c_, shownQuestion_);
  shownQuestion_ = 0;
  FreePicture(windowPicture_);
  FreePicture(frozenPicture_);
  if (window_ != 0) xcb_destroy_window(c_, window_);
  if (frozen_ != 0) xcb_free_pixmap(c_, frozen_);
  if (gc_ != 0) xcb_free_gc(c_, gc_);
  window_ = 0;
  frozen_ = 0;
  gc_ = 0;
  xcb_flush(c_);
}

bool TXServerFreeze::ForegroundWindowRect(TRect& r) {
  // The foreground passed to the last successful Begin, not a fresh query.
  if (!foreground_) return false;
  r = *foreground_;
  return true;
}

bool TXServerFreeze::CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) {
  if (frozen_ == 0) return false;
  // Screen coordinates map into the pixmap minus vs's top-left: with vs.Left = -1920, screen x =
  // -1900 reads pixmap column 20.
  screen_.ReadFrom(frozen_, TPoint{frozenRect_.Left, frozenRect_.Top});
  const bool copied = screen_.CopyScreen(s, dest, x, y);
  screen_.ReadFromRoot();
  return copied;
}

std::unique_ptr<TDIB> TXServerFreeze::GrabInPlace(const TRect& s) {
  if (frozen_ == 0) return nullptr;
  screen_.ReadFrom(frozen_, TPoint{frozenRect_.Left, frozenRect_.Top});
  // A bitmap lent from the shared segment stays valid after the switch back, since it holds the
  // segment's mapping.
  std::unique_ptr<TDIB> grab = screen_.GrabInPlace(s);
  screen_.ReadFromRoot();
  return grab;
}

// The frozen screen has no pointer image apart from its pixels; DrawPointer paints it into them
// when asked.
bool TXServerFreeze::ReadPointerImage(TPointerImage&) { return false; }

}  // namespace capyra
