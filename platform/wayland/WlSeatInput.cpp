/*
 * Turns one Wayland seat's pointer, keyboard and touch events into calls on whichever overlay
 * input Route last named. Listener tables send each protocol event to the TEvents trampolines,
 * which update the seat state and call the private handlers. The surfaceOffset callback decides
 * whether a surface belongs to the overlay and gives its offset and scale, so surface coordinates
 * become client and screen points. Keys become overlay keys through the xkb keymap the compositor
 * sends, and a held key is repeated by a Qt timer. The latest screen position of the pointer is
 * published through atomics for ReadPointer.
 */
#include "platform/wayland/WlSeatInput.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/wayland/OverlayKeysyms.h"

namespace capyra {

namespace {
// Only the three main buttons get their own TMouseButton; any other evdev button code is reported
// as Other.
TMouseButton ButtonOf(uint32_t button) {
  switch (button) {
    case BTN_LEFT: return TMouseButton::Left;
    case BTN_RIGHT: return TMouseButton::Right;
    case BTN_MIDDLE: return TMouseButton::Middle;
    default: return TMouseButton::Other;
  }
}

// These are the bits of heldButtons_, one per main button; other buttons give 0, so they never
// keep heldButtons_ nonzero.
uint32_t HeldBit(uint32_t button) {
  switch (button) {
    case BTN_LEFT: return 1;
    case BTN_RIGHT: return 2;
    case BTN_MIDDLE: return 4;
    default: return 0;
  }
}


// A wheel notch is 15 units of scrolling on the axis; Qt counts it as 120 eighths of a
// degree, with the opposite sign (away from the user is positive).
constexpr int32_t kWheelNotch = 120;
constexpr double kAxisUnitsPerNotch = 15.0;
}  // namespace

// Static trampolines that libwayland calls with the TWlSeatInput as user data; as a nested type
// they reach its private state.
struct TWlSeatInput::TEvents {
  static TWlSeatInput* Of(void* data) { return static_cast<TWlSeatInput*>(data); }

  static void SeatCapabilities(void* data, wl_seat*, uint32_t caps) { Of(data)->Capabilities(caps); }
  static void SeatName(void*, wl_seat*, const char*) {}

  // The enter serial is kept for set_cursor. The pointer counts as over us only if surfaceOffset_
  // recognises the surface, which also sets offset_ and scale_ for PointerAt.
  static void Enter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    TWlSeatInput* s = Of(data);
    s->enterSerial_ = serial;
    s->pointerOver_ = s->surfaceOffset_ && s->surfaceOffset_(surface, s->offset_, s->scale_);
    if (!s->pointerOver_) return;
    s->ShowCursor();
    s->PointerAt(x, y);
  }
  // After Leave, Motion, Button and Wheel are ignored until the next Enter on one of our surfaces.
  static void Leave(void* data, wl_pointer*, uint32_t, wl_surface*) { Of(data)->pointerOver_ = false; }
  static void Motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    TWlSeatInput* s = Of(data);
    if (s->pointerOver_) s->PointerAt(x, y);
  }
  static void Button(void* data, wl_pointer*, uint32_t, uint32_t time, uint32_t button, uint32_t state) {
    Of(data)->Button(time, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  }
  static void Axis(void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    TWlSeatInput* s = Of(data);
    // The vertical wheel, else the horizontal one (as Qt's angle delta is read on X11).
    (void)axis;
    // A discrete step from AxisDiscrete, sent before this axis event, wins, so 1 step gives -120.
    // Otherwise the continuous value is scaled: 7.5 units gives lround(-7.5 × 120 / 15) = -60.
    const int32_t delta = s->pendingDiscrete_ != 0
                              ? -s->pendingDiscrete_ * kWheelNotch
                              : static_cast<int32_t>(std::lround(-wl_fixed_to_double(value) * kWheelNotch /
                                                                 kAxisUnitsPerNotch));
    // The step is consumed here, so a later continuous scroll is not read as a notch.
    s->pendingDiscrete_ = 0;
    if (delta != 0) s->Wheel(delta);
  }
  static void Frame(void*, wl_pointer*) {}
  static void AxisSource(void*, wl_pointer*, uint32_t) {}
  static void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  // This is remembered for the Axis event that follows it in the same frame.
  static void AxisDiscrete(void* data, wl_pointer*, uint32_t, int32_t discrete) {
    Of(data)->pendingDiscrete_ = discrete;
  }
  static void AxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}  // not sent below version 8

  static void TouchDown(void* data, wl_touch*, uint32_t, uint32_t time, wl_surface* surface, int32_t id,
                        wl_fixed_t x, wl_fixed_t y) {
    TWlSeatInput* s = Of(data);
    // The touch time is kept for TouchFrame, which hands it to the gesture tracker.
    s->touchTime_ = time;
    TPoint offset;
    double scale = 1.0;
    // A finger down on a surface not ours is none of the overlay's business.
    if (s->surfaceOffset_ && s->surfaceOffset_(surface, offset, scale)) {
      // Down is given the surface's offset and scale; Move and Up name only the id, relying on
      // what Down stored.
      s->fingers_.Down(id, offset, scale, wl_fixed_to_double(x), wl_fixed_to_double(y));
    }
  }
  static void TouchUp(void* data, wl_touch*, uint32_t, uint32_t time, int32_t id) {
    Of(data)->touchTime_ = time;
    Of(data)->fingers_.Up(id);
  }
  static void TouchMotion(void* data, wl_touch*, uint32_t time, int32_t id, wl_fixed_t x, wl_fixed_t y) {
    Of(data)->touchTime_ = time;
    Of(data)->fingers_.Move(id, wl_fixed_to_double(x), wl_fixed_to_double(y));
  }
  // The changes of one frame are judged together, with all fingers seen at once.
  static void TouchFrame(void* data, wl_touch*) { Of(data)->TouchFrame(); }
  // The compositor took the fingers for a gesture of its own: as if they were all lifted.
  static void TouchCancel(void* data, wl_touch*) {
    // Clearing first makes the frame report no fingers, so the gesture tracker ends whatever was
    // in progress.
    Of(data)->fingers_.Clear();
    Of(data)->TouchFrame();
  }
  static void TouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
  static void TouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}

  static void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    // Only xkb text keymaps are understood; any other format leaves the previous keymap in use.
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
      Of(data)->Keymap(fd, size);
    }
    // The fd is ours to close in every case, after Keymap has mapped and read it.
    close(fd);
  }
  static void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
  static void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    // No key release reaches us once focus has left, so a held key would otherwise go on
    // repeating.
    if (Of(data)->repeat_) Of(data)->repeat_->stop();
  }
  static void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    Of(data)->Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
  }
  static void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                        uint32_t group) {
    Of(data)->Modifiers(depressed, latched, locked, group);
  }
  static void RepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) { Of(data)->RepeatInfo(rate, delay); }
};

namespace {
// Entry order matches each interface's event order, since libwayland calls listeners by index.
const wl_seat_listener kSeatListener = {TWlSeatInput::TEvents::SeatCapabilities, TWlSeatInput::TEvents::SeatName};
const wl_pointer_listener kPointerListener = {
    TWlSeatInput::TEvents::Enter,      TWlSeatInput::TEvents::Leave,    TWlSeatInput::TEvents::Motion,
    TWlSeatInput::TEvents::Button,     TWlSeatInput::TEvents::Axis,     TWlSeatInput::TEvents::Frame,
    TWlSeatInput::TEvents::AxisSource, TWlSeatInput::TEvents::AxisStop, TWlSeatInput::TEvents::AxisDiscrete,
    TWlSeatInput::TEvents::AxisValue120};
const wl_touch_listener kTouchListener = {
    TWlSeatInput::TEvents::TouchDown,   TWlSeatInput::TEvents::TouchUp,    TWlSeatInput::TEvents::TouchMotion,
    TWlSeatInput::TEvents::TouchFrame,  TWlSeatInput::TEvents::TouchCancel, TWlSeatInput::TEvents::TouchShape,
    TWlSeatInput::TEvents::TouchOrientation};
const wl_keyboard_listener kKeyboardListener = {
    TWlSeatInput::TEvents::Keymap, TWlSeatInput::TEvents::KeyboardEnter, TWlSeatInput::TEvents::KeyboardLeave,
    TWlSeatInput::TEvents::Key,    TWlSeatInput::TEvents::Modifiers,     TWlSeatInput::TEvents::RepeatInfo};
}  // namespace

TWlSeatInput::TWlSeatInput(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, TSurfaceOffset surfaceOffset)
    : seat_(seat), compositor_(compositor), shm_(shm), surfaceOffset_(std::move(surfaceOffset)) {
  // The xkb context is made up front; the keymap and its state come later with the Keymap event.
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // Without a seat no listener is added, so no pointer, keyboard or touch is ever bound.
  if (seat_) wl_seat_add_listener(seat_, &kSeatListener, this);
}

void TWlSeatInput::Route(TPoint origin, THandlers handlers) {
  // Each overlay learns the pointer afresh, when it enters one of its surfaces.
  pointerKnown_.store(false, std::memory_order_release);
  fingers_.Clear();
  // Fingers and gesture state from the previous route are dropped so they cannot finish a gesture
  // on the new one.
  gestures_ = TTouchGestures{};
  origin_ = origin;
  // handlers_ is called on each event rather than once; when it yields null, events update state
  // but reach no input.
  handlers_ = std::move(handlers);
}

// The device proxies and cursor surface go before the xkb objects; the seat, compositor and shm
// are not destroyed here.
TWlSeatInput::~TWlSeatInput() {
  if (pointer_) wl_pointer_destroy(pointer_);
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (touch_) wl_touch_destroy(touch_);
  if (cursorSurface_) wl_surface_destroy(cursorSurface_);
  if (cursorTheme_) wl_cursor_theme_destroy(cursorTheme_);
  if (xkbState_) xkb_state_unref(xkbState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
}

void TWlSeatInput::Capabilities(uint32_t caps) {
  // Each device is bound at most once, the first time the seat announces it.
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  }
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  }
  if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !touch_) {
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &kTouchListener, this);
  }
}

void TWlSeatInput::TouchFrame() {
  // touchTime_ holds the time of the last down, up or motion, so gestures are timed by the latest
  // event of the frame.
  const std::vector<TTouchAction> actions = gestures_.Update(fingers_.Points(), touchTime_);
  if (TOverlayInput* input = handlers_ ? handlers_() : nullptr) TTouchGestures::Deliver(actions, *input);
}

bool TWlSeatInput::ReadPointer(TPoint& screen) const {
  // This stays false until PointerAt has run since the last Route.
  if (!pointerKnown_.load(std::memory_order_acquire)) return false;
  const uint64_t packed = screenPointer_.load(std::memory_order_acquire);
  // The low 32 bits are X and the high 32 are Y, stored as one value so both always come from the
  // same update.
  screen = TPoint{static_cast<int32_t>(static_cast<uint32_t>(packed)), static_cast<int32_t>(packed >> 32)};
  return true;
}

// Effective modifiers include latched and locked ones, so a latched Shift reads as held.
uint32_t TWlSeatInput::Shift() const {
  uint32_t shift = 0;
  if (!xkbState_) return shift;
  auto active = [this](const char* name) {
    return xkb_state_mod_name_is_active(xkbState_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  if (active(XKB_MOD_NAME_SHIFT)) shift |= kShiftHeld;
  if (active(XKB_MOD_NAME_CTRL)) shift |= kCtrlHeld;
  if (active(XKB_MOD_NAME_ALT)) shift |= kAltHeld;
  return shift;
}

void TWlSeatInput::PointerAt(wl_fixed_t surfaceX, wl_fixed_t surfaceY) {
  // Surface coordinates are scaled, then offset into client coordinates: x 10.5 at scale 2 with
  // offset 100 gives 100 + 21 = 121.
  client_ = TPoint{offset_.X + static_cast<int32_t>(std::lround(wl_fixed_to_double(surfaceX) * scale_)),
                   offset_.Y + static_cast<int32_t>(std::lround(wl_fixed_to_double(surfaceY) * scale_))};
  // origin_ from Route turns the client point into a screen point: 121 with origin 1920 gives
  // 2041.
  const TPoint screen{client_.X + origin_.X, client_.Y + origin_.Y};
  screenPointer_.store(static_cast<uint64_t>(static_cast<uint32_t>(screen.X)) |
                           (static_cast<uint64_t>(static_cast<uint32_t>(screen.Y)) << 32),
                       std::memory_order_release);
  // This is stored after the position, with release, so a reader that sees true also sees that
  // position.
  pointerKnown_.store(true, std::memory_order_release);
  if (TOverlayInput* input = handlers_ ? handlers_() : nullptr) input->MouseMove(Shift(), client_.X, client_.Y);
}

void TWlSeatInput::Button(uint32_t time, uint32_t button, bool pressed) {
  // A press or release made off our surfaces is not reported.
  if (!pointerOver_) return;
  TOverlayInput* input = handlers_ ? handlers_() : nullptr;
  const uint32_t bit = HeldBit(button);
  if (pressed) {
    heldButtons_ |= bit;
    // A second press of the same button soon after the first and near it is a double
    // click, as the desktop counts them; a third starts over.
    const QStyleHints* hints = QGuiApplication::styleHints();
    // Without Qt's style hints, 400 ms and 5 pixels are used.
    const int interval = hints ? hints->mouseDoubleClickInterval() : 400;
    const int distance = hints ? hints->mouseDoubleClickDistance() : 5;
    // The unsigned time difference stays correct across the wrap of the compositor's 32-bit
    // millisecond clock.
    const bool doubleClick = lastPressCounts_ && button == lastPressButton_ &&
                             time - lastPressTime_ <= static_cast<uint32_t>(interval) &&
                             std::abs(client_.X - lastPressAt_.X) <= distance &&
                             std::abs(client_.Y - lastPressAt_.Y) <= distance;
    // Example with a 400 ms interval: presses at 1000 and 1300 make a double click, and a press at
    // 1500 is single because the press at 1300 no longer counts.
    lastPressCounts_ = !doubleClick;
    lastPressTime_ = time;
    lastPressButton_ = button;
    lastPressAt_ = client_;
    // kDoubleClick travels in the same word as the modifier bits.
    const uint32_t shift = Shift() | (doubleClick ? static_cast<uint32_t>(kDoubleClick) : 0u);
    if (input) input->MouseDown(ButtonOf(button), shift, client_.X, client_.Y);
    return;
  }
  // Left down, right down, left up: heldButtons_ goes 1, 3, 2, so MouseUp waits for the right
  // release and then names the right button.
  heldButtons_ &= ~bit;
  // Only the release of the button that started the drag ends it.
  if (heldButtons_ != 0) return;
  if (input) input->MouseUp(ButtonOf(button), Shift(), client_.X, client_.Y);
}

void TWlSeatInput::Wheel(int32_t delta) {
  if (!pointerOver_) return;
  if (TOverlayInput* input = handlers_ ? handlers_() : nullptr) input->MouseWheel(Shift(), delta);
}

void TWlSeatInput::Keymap(int fd, uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A map that fails leaves the previous keymap and state in place.
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  // The compiled keymap no longer needs the text, so the mapping is released at once.
  munmap(text, size);
  if (!keymap) return;
  // The state is rebuilt for the new keymap and starts with no modifiers until the next Modifiers
  // event.
  if (xkbState_) xkb_state_unref(xkbState_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  xkbState_ = xkb_state_new(keymap_);
}

void TWlSeatInput::Modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
  // Depressed and latched layouts are passed as 0, and the whole group goes in the locked layout
  // slot.
  if (xkbState_) xkb_state_update_mask(xkbState_, depressed, latched, locked, 0, 0, group);
}

void TWlSeatInput::Key(uint32_t keycode, bool pressed) {
  if (!pressed) {
    // Only the release of the key being repeated stops the repeat; releasing another key leaves it
    // running.
    if (repeat_ && keycode == repeatKeycode_) repeat_->stop();
    return;
  }
  if (!xkbState_) return;
  // Wayland key codes are the kernel's; xkb's are 8 higher (as on X11).
  const uint32_t key = OverlayKeyOfKeysym(xkb_state_key_get_one_sym(xkbState_, keycode + 8));
  // The timer is made on the first press. Its first shot waits repeatDelay_, and each timeout
  // resets the interval from repeatRate_: a rate of 25 gives 40 ms.
  if (!repeat_) {
    repeat_ = std::make_unique<QTimer>();
    QObject::connect(repeat_.get(), &QTimer::timeout, repeat_.get(), [this] {
      // The max keeps a zero rate, set by a later RepeatInfo, from dividing by zero.
      repeat_->setInterval(1000 / std::max(repeatRate_, 1));
      DeliverKey(repeatKey_);
    });
  }
  // Any new press ends the repeat of the previous key, even a press that maps to no overlay key.
  repeat_->stop();
  if (!key) return;
  // The client repeats a held key itself, as the X server does for Qt.
  if (repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, keycode + 8)) {
    repeatKeycode_ = keycode;
    repeatKey_ = key;
    repeat_->start(repeatDelay_);
  }
  // The press itself is delivered at once; repeats follow only after the delay.
  DeliverKey(key);
}

void TWlSeatInput::DeliverKey(uint32_t key) {
  // Modifiers are read at delivery, so each repeat carries the modifier state of its own moment.
  if (TOverlayInput* input = handlers_ ? handlers_() : nullptr) input->KeyDown(key, Shift());
}

// The delay takes effect at the next press, and the rate at the next timeout.
void TWlSeatInput::RepeatInfo(int32_t rate, int32_t delay) {
  repeatRate_ = rate;
  repeatDelay_ = delay;
}

void TWlSeatInput::SetCursor(TOverlayCursor cursor) {
  cursor_ = cursor;
  // Off our surfaces the shape is only remembered; ShowCursor applies it at the next Enter.
  if (pointerOver_) ShowCursor();
}

void TWlSeatInput::ShowCursor() {
  if (!pointer_ || !shm_ || !compositor_) return;
  if (!cursorTheme_) {
    // The theme comes from XCURSOR_THEME and XCURSOR_SIZE, with a size of 24 when the size is
    // unset; it is loaded once and kept.
    const char* size = std::getenv("XCURSOR_SIZE");
    cursorTheme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size ? std::atoi(size) : 24, shm_);
    if (!cursorTheme_) return;
  }
  // The theme's names for the shapes, with the older X cursor font's names after them.
  const char* const cross[] = {"crosshair", "cross", "tcross", "left_ptr"};
  const char* const sizeAll[] = {"fleur", "move", "all-scroll", "left_ptr"};
  wl_cursor* shape = nullptr;
  // The first name the theme knows wins, and left_ptr is the last resort for both shapes.
  for (const char* name : cursor_ == TOverlayCursor::SizeAll ? sizeAll : cross) {
    if ((shape = wl_cursor_theme_get_cursor(cursorTheme_, name))) break;
  }
  if (!shape || shape->image_count == 0) return;
  // Only the first image is shown, so an animated cursor stays on its first frame.
  wl_cursor_image* image = shape->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (!buffer) return;
  // One cursor surface is made on first use and reused for every shape.
  if (!cursorSurface_) cursorSurface_ = wl_compositor_create_surface(compositor_);
  // set_cursor takes the serial of the latest Enter; the compositor may ignore a request carrying
  // an older one.
  wl_pointer_set_cursor(pointer_, enterSerial_, cursorSurface_, static_cast<int32_t>(image->hotspot_x),
                        static_cast<int32_t>(image->hotspot_y));
  wl_surface_attach(cursorSurface_, buffer, 0, 0);
  wl_surface_damage(cursorSurface_, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
  // Attach, damage and commit after set_cursor put the new image on the cursor surface.
  wl_surface_commit(cursorSurface_);
}

}  // namespace capyra
