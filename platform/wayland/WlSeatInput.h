#pragma once
// The seat of the overlay's own Wayland connection: the pointer and the keyboard on the
// overlay's surfaces turned into the overlay's handlers (TOverlayInput) as Qt's events are
// on X11: picture coordinates, Shift/Ctrl/Alt from the keyboard's xkbcommon state, a
// double click from two presses close in time and place, a drag ended only by the release
// of its last button, a held key repeated at the keyboard's own rate, the fingers on a
// touch screen through the same gestures as on X11. Also the pointer's cursor, from the
// cursor theme.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "capture/OverlayDesk.h"
#include "capture/OverlayInput.h"
#include "capture/TouchGestures.h"
#include "platform/wayland/TouchFingers.h"
#include "gfx/Geometry.h"

struct wl_seat;
struct wl_pointer;
struct wl_keyboard;
struct wl_touch;
struct wl_shm;
struct wl_compositor;
struct wl_surface;
struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
class QTimer;

namespace capyra {

class TWlSeatInput {
 public:
  // Where a surface of the overlay starts in the picture, and the picture's pixels per
  // surface unit there; false for a surface not ours.
  using TSurfaceOffset = std::function<bool(wl_surface* surface, TPoint& offset, double& scale)>;
  // The open overlay's handlers, null while none takes input.
  using THandlers = std::function<TOverlayInput*()>;

  // Made as the seat is bound, so that none of its first events is missed.
  TWlSeatInput(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, TSurfaceOffset surfaceOffset);
  // Where the input goes from now on. Origin: the screen position of the picture's
  // top-left pixel.
  void Route(TPoint origin, THandlers handlers);
  ~TWlSeatInput();
  TWlSeatInput(const TWlSeatInput&) = delete;
  TWlSeatInput& operator=(const TWlSeatInput&) = delete;

  // The pointer's latest position over the overlay in screen coordinates; false until it
  // has been over it. Any thread.
  bool ReadPointer(TPoint& screen) const;
  void SetCursor(TOverlayCursor cursor);

  // The listeners' way in (they are plain functions of the protocol's C interface).
  struct TEvents;

 private:
  friend struct TEvents;
  void Capabilities(uint32_t caps);
  void PointerAt(int32_t surfaceX, int32_t surfaceY);  // wl_fixed_t, in surface units
  // The fingers' changes since the last frame, as one touch event.
  void TouchFrame();
  void Button(uint32_t time, uint32_t button, bool pressed);
  void Wheel(int32_t delta);
  void Key(uint32_t keycode, bool pressed);
  void Keymap(int fd, uint32_t size);
  void Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  void RepeatInfo(int32_t rate, int32_t delay);
  void DeliverKey(uint32_t key);
  void ShowCursor();
  uint32_t Shift() const;

  wl_seat* seat_;
  wl_compositor* compositor_;
  wl_shm* shm_;
  TPoint origin_;
  TSurfaceOffset surfaceOffset_;
  THandlers handlers_;

  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_touch* touch_ = nullptr;
  uint32_t enterSerial_ = 0;
  bool pointerOver_ = false;
  TPoint offset_;  // of the surface under the pointer
  double scale_ = 1.0;  // there
  TPoint client_;  // the pointer in picture coordinates
  std::atomic<uint64_t> screenPointer_{0};  // x and y in the low and high halves, valid below
  std::atomic<bool> pointerKnown_{false};
  uint32_t heldButtons_ = 0;  // Left 1, Right 2, Middle 4
  TTouchFingers fingers_;
  uint32_t touchTime_ = 0;  // milliseconds, of the latest touch event
  TTouchGestures gestures_;
  int32_t pendingDiscrete_ = 0;
  // The latest press, for double clicks.
  uint32_t lastPressTime_ = 0;
  uint32_t lastPressButton_ = 0;
  TPoint lastPressAt_;
  bool lastPressCounts_ = false;

  wl_cursor_theme* cursorTheme_ = nullptr;
  wl_surface* cursorSurface_ = nullptr;
  TOverlayCursor cursor_ = TOverlayCursor::Cross;

  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* xkbState_ = nullptr;
  std::unique_ptr<QTimer> repeat_;
  uint32_t repeatKeycode_ = 0, repeatKey_ = 0;
  int32_t repeatRate_ = 25, repeatDelay_ = 600;  // keys a second, milliseconds
};

}  // namespace capyra
