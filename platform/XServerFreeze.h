#pragma once
// The screen frozen on the X server at the hot key. The root window is copied into a
// server pixmap (no pixel crosses the socket) and a window over the virtual screen shows
// the frozen screen under the tint with the mascot, composed by the server through
// RENDER: the first frame of a capture needs no client-side buffer. As a screen source
// it then hands the frozen pixels to the program through shared memory, and the
// overlay's own paint takes over. Keyboard and pointer are taken together with the
// first frame; what arrives before the overlay's window has them is handed to that
// window, so no key or click is lost.
#include <QAbstractNativeEventFilter>
#include <xcb/render.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <optional>
#include <vector>

#include "capture/ScreenSource.h"
#include "platform/XScreenSource.h"

namespace capyra {

class TXServerFreeze : public TScreenSource, public QAbstractNativeEventFilter {
 public:
  // Screen reads the pixels (its shared memory) and answers what is not frozen.
  TXServerFreeze(xcb_connection_t* c, xcb_window_t root, TXScreenSource& screen);
  ~TXServerFreeze() override;
  TXServerFreeze(const TXServerFreeze&) = delete;
  TXServerFreeze& operator=(const TXServerFreeze&) = delete;

  // Whether the server can compose the frame (RENDER with the formats needed); asked once.
  bool Available();
  // Gives the server its own copy of the mascot picture (32-bit premultiplied), kept
  // until this object goes.
  void SetMascot(const TDIB& mascot);
  bool HasMascot() const { return mascotPicture_ != 0; }

  // Asks the server for the pointer's image now, so that its answer comes back together
  // with the next round trip rather than in one of its own.
  void AskForPointer();
  // Freezes virtual screen VS (screen coordinates) and shows it at once, all in one
  // server grab so nothing changes in between. Foreground: the window in front (mode 1),
  // when only that part is kept and the rest is black. Pointer: the pointer is drawn into
  // the frozen picture. The tint (0xAARRGGBB premultiplied) covers the picture, the
  // mascot lies over it at MascotRect (picture coordinates). Returns whether the frame is
  // shown; it is on screen once the server has handled what was sent.
  bool FreezeAndShow(const TRect& vs, const std::optional<TRect>& foreground, bool pointer, uint32_t tint,
                     const TRect& mascotRect);
  // Freezes virtual screen VS and shows it as it is, without tint or mascot (the zoomed
  // view opens on the frozen screen at zoom 1 and eases in from there): the frame is up as
  // soon as its window is mapped, and the copy for the program's pixels is made after.
  bool FreezeAsIs(const TRect& vs);
  // Waits until the server has put up the frame sent last (one round trip).
  void WaitShown();
  bool Shown() const { return window_ != 0; }
  // Puts the frame back on top of Overlay, the window mapped after it, and hands it the
  // input that came to the frame.
  void HandOverTo(xcb_window_t overlay);
  // Frees the window, the frozen pixmap and their pictures.
  void Release();

  // The frozen picture as a screen source. The pointer is in the picture already.
  TRect VirtualScreen() override { return frozenRect_; }
  bool ForegroundWindowRect(TRect& r) override;
  bool CopyScreen(const TRect& s, TDIB& dest, int32_t x, int32_t y) override;
  std::unique_ptr<TDIB> GrabInPlace(const TRect& s) override;
  bool ReadPointerImage(TPointerImage& image) override;

  // Input events of the frame's window become events of the overlay's window.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Drops the last frame and takes VS as the frozen rectangle; false when the server
  // cannot freeze it. PointerCookie: the pointer's image asked for, or 0.
  bool Begin(const TRect& vs, const std::optional<TRect>& foreground, bool pointer,
             xcb_xfixes_get_cursor_image_cookie_t& pointerCookie);
  // The frozen pixmap: Keep (picture coordinates) copied from the screen, Outside black.
  void CopyToPixmap(const TRect& keep, const std::vector<xcb_rectangle_t>& outside);
  // The frame's window over the frozen rectangle, mapped, with keyboard and pointer.
  void MapFrame();
  // A round trip asked right after the frame's last request; its answer means the frame
  // is up.
  void AskWhenShown();
  void DrawPointer(xcb_xfixes_get_cursor_image_cookie_t cookie, const TRect& vs);
  void FreePicture(xcb_render_picture_t& p);

  xcb_connection_t* c_;
  xcb_window_t root_;
  TXScreenSource& screen_;
  bool checked_ = false, available_ = false;
  uint8_t depth_ = 0;
  xcb_render_pictformat_t rootFormat_ = 0, argbFormat_ = 0;
  xcb_render_picture_t mascotPicture_ = 0;
  int32_t mascotWidth_ = 0, mascotHeight_ = 0;
  TRect frozenRect_;
  std::optional<TRect> foreground_;
  xcb_pixmap_t frozen_ = 0;
  xcb_render_picture_t frozenPicture_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_window_t window_ = 0;
  unsigned int pendingPointer_ = 0;  // the sequence of the pointer question, 0 when none
  unsigned int shownQuestion_ = 0;  // the sequence of the round trip after the frame, 0 when none
  // The last frame's window (even once destroyed: its events may still be queued) and the
  // overlay window its input goes to.
  xcb_window_t inputFrom_ = 0, inputTo_ = 0;
  xcb_render_picture_t windowPicture_ = 0;
};

}  // namespace capyra
