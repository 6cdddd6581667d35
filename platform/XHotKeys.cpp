#include "platform/XHotKeys.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include <QByteArray>
#include <cstdlib>

#include "platform/Trace.h"
#include "platform/XWindowManagerRequests.h"

namespace capyra {

namespace {
constexpr uint16_t kRelevantMods =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

uint16_t ToXMask(uint32_t modifiers) {
  uint16_t mask = 0;
  if (modifiers & 1) mask |= XCB_MOD_MASK_1;
  if (modifiers & 2) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & 4) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & 8) mask |= XCB_MOD_MASK_4;
  return mask;
}
}  // namespace

TXHotKeys::TXHotKeys(xcb_connection_t* c, xcb_window_t root, THandler handler)
    : c_(c), root_(root), handler_(std::move(handler)) {}

TXHotKeys::~TXHotKeys() { UnregisterAll(); }

uint16_t TXHotKeys::NumLockMask() {
  uint16_t result = 0;
  xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c_);
  if (!syms) return 0;
  xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(syms, XK_Num_Lock);
  auto* reply = xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr);
  if (reply && numLock) {
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    const int perMod = reply->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod) {
      for (int k = 0; k < perMod; ++k) {
        const xcb_keycode_t code = map[mod * perMod + k];
        if (code == 0) continue;
        for (xcb_keycode_t* n = numLock; *n != XCB_NO_SYMBOL; ++n) {
          if (*n == code) result = static_cast<uint16_t>(1u << mod);
        }
      }
    }
  }
  std::free(reply);
  std::free(numLock);
  xcb_key_symbols_free(syms);
  return result;
}

bool TXHotKeys::Register(uint32_t id, uint32_t keysym, uint32_t modifiers) {
  if (!c_ || keysym == 0) return false;
  xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c_);
  if (!syms) return false;
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(syms, keysym);
  const uint16_t mask = ToXMask(modifiers);
  const uint16_t numLock = NumLockMask();
  const uint16_t locks[4] = {0, XCB_MOD_MASK_LOCK, numLock, static_cast<uint16_t>(numLock | XCB_MOD_MASK_LOCK)};
  bool any = false, held = false;
  for (xcb_keycode_t* code = codes; code && *code != XCB_NO_SYMBOL; ++code) {
    bool duplicate = false;
    for (const TGrab& g : grabs_) duplicate |= g.Keycode == *code && g.Mask == mask;
    if (duplicate) continue;
    // All lock variants or none: a key held by another client is left to it.
    std::vector<xcb_void_cookie_t> cookies;
    for (int i = 0; i < 4; ++i) {
      if (i >= 2 && numLock == 0) break;
      cookies.push_back(xcb_grab_key_checked(c_, 1, root_, static_cast<uint16_t>(mask | locks[i]), *code,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool ok = true;
    for (auto cookie : cookies) {
      if (xcb_generic_error_t* e = xcb_request_check(c_, cookie)) {
        ok = false;
        std::free(e);
      }
    }
    if (!ok) {
      for (int i = 0; i < static_cast<int>(cookies.size()); ++i) {
        xcb_ungrab_key(c_, *code, root_, static_cast<uint16_t>(mask | locks[i]));
      }
      held = true;
      continue;
    }
    grabs_.push_back(TGrab{id, *code, mask, numLock});
    any = true;
  }
  std::free(codes);
  xcb_key_symbols_free(syms);
  xcb_flush(c_);
  // A key with one of its key codes held elsewhere may reach the other program when
  // pressed (a desktop binds the code the keyboard sends): it is not the program's.
  return any && !held;
}

void TXHotKeys::UnregisterAll() {
  if (!c_ || grabs_.empty()) return;
  for (const TGrab& g : grabs_) {
    const uint16_t locks[4] = {0, XCB_MOD_MASK_LOCK, g.NumLock, static_cast<uint16_t>(g.NumLock | XCB_MOD_MASK_LOCK)};
    for (int i = 0; i < 4; ++i) {
      if (i >= 2 && g.NumLock == 0) break;
      xcb_ungrab_key(c_, g.Keycode, root_, static_cast<uint16_t>(g.Mask | locks[i]));
    }
  }
  grabs_.clear();
  xcb_flush(c_);
}

bool TXHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  const uint8_t type = ev->response_type & 0x7F;
  if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
    NoteUserInputTime(reinterpret_cast<xcb_button_press_event_t*>(ev)->time);
    return false;
  }
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
  NoteUserInputTime(key->time);
  if (type == XCB_KEY_RELEASE) {
    repeats_.Released(key->detail, key->time);
    return false;
  }
  const uint16_t mask = key->state & kRelevantMods;
  for (const TGrab& g : grabs_) {
    if (g.Keycode == key->detail && g.Mask == mask) {
      // A key held down repeats; only its first press counts.
      if (repeats_.Pressed(key->detail, key->time)) {
        TraceMark("hotkey-repeat");  // tests holding a key wait for its repeats to arrive
        return true;
      }
      TraceMark("hotkey");
      const uint32_t id = g.Id;
      if (handler_) handler_(id);
      return true;
    }
  }
  return false;
}

}  // namespace capyra
