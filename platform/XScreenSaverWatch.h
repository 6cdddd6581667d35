#pragma once
// Whether the X server's screen saver is on, through the MIT-SCREEN-SAVER extension: read
// once at the start, then followed by the server's notify events on the root window.
// Without the extension the saver counts as off.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <functional>

namespace capyra {

class TXScreenSaverWatch : public QAbstractNativeEventFilter {
 public:
  // Changed is called with the new state each time the saver turns on or off.
  TXScreenSaverWatch(xcb_connection_t* c, xcb_window_t root, std::function<void(bool on)> changed);
  ~TXScreenSaverWatch() override;
  TXScreenSaverWatch(const TXScreenSaverWatch&) = delete;
  TXScreenSaverWatch& operator=(const TXScreenSaverWatch&) = delete;

  bool On() const { return on_; }
  bool Available() const { return notifyEvent_ != 0; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  xcb_connection_t* c_;
  xcb_window_t root_;
  std::function<void(bool)> changed_;
  uint8_t notifyEvent_ = 0;  // the extension's notify event code; 0 without the extension
  bool on_ = false;
};

}  // namespace capyra
