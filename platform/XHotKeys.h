#pragma once
// Global hot keys as passive key grabs on the root window. Every keycode that carries the
// key's keysym is grabbed, with the NumLock and CapsLock variants, so the key works
// whatever the lock state. A key another client already holds is skipped silently.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <vector>

#include "util/KeyRepeatFilter.h"

namespace capyra {

class TXHotKeys : public QAbstractNativeEventFilter {
 public:
  // Called with the identifier of the key that was pressed.
  using THandler = std::function<void(uint32_t id)>;

  TXHotKeys(xcb_connection_t* c, xcb_window_t root, THandler handler);
  ~TXHotKeys() override;
  TXHotKeys(const TXHotKeys&) = delete;
  TXHotKeys& operator=(const TXHotKeys&) = delete;

  // Grabs the key (a keysym) with modifiers (1 Alt, 2 Ctrl, 4 Shift, 8 Super) on every key
  // code that carries it; false when another client holds any of them (the codes taken
  // stay grabbed). Earlier registrations of the same identifier stay.
  bool Register(uint32_t id, uint32_t keysym, uint32_t modifiers);
  void UnregisterAll();
  size_t GrabCount() const { return grabs_.size(); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct TGrab {
    uint32_t Id;
    xcb_keycode_t Keycode;
    uint16_t Mask;     // without the lock modifiers
    uint16_t NumLock;  // the NumLock modifier when the key was grabbed (0: none)
  };
  uint16_t NumLockMask();

  TKeyRepeatFilter repeats_;

  xcb_connection_t* c_;
  xcb_window_t root_;
  THandler handler_;
  std::vector<TGrab> grabs_;
};

}  // namespace capyra
