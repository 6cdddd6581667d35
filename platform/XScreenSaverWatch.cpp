/*
 * Follows the screen saver's state. The constructor selects MIT-SCREEN-SAVER notify events on the
 * root, reads the current state and installs itself as a Qt native event filter. nativeEventFilter
 * then picks those events out of Qt's stream and calls back only when the state changes.
 */
#include "platform/XScreenSaverWatch.h"

#include <xcb/screensaver.h>

#include <QByteArray>
#include <QCoreApplication>
#include <cstdlib>

#include "platform/Trace.h"

namespace capyra {

namespace {
// A cycling saver shows as much as one that is on.
bool SaverShows(uint8_t state) { return state == XCB_SCREENSAVER_STATE_ON || state == XCB_SCREENSAVER_STATE_CYCLE; }
}  // namespace

TXScreenSaverWatch::TXScreenSaverWatch(xcb_connection_t* c, xcb_window_t root, std::function<void(bool)> changed)
    : c_(c), root_(root), changed_(std::move(changed)) {
  if (!c_) return;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_screensaver_id);
  if (!ext || !ext->present) return;
  // Selected before the state is read, so a change in between still arrives as an event.
  xcb_screensaver_select_input(c_, root_, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
  auto* info = xcb_screensaver_query_info_reply(c_, xcb_screensaver_query_info(c_, root_), nullptr);
  if (!info) return;
  on_ = SaverShows(info->state);
  std::free(info);
  // The extension's first event code plus the notify offset; a nonzero value also marks the filter
  // as installed, which the destructor relies on.
  notifyEvent_ = static_cast<uint8_t>(ext->first_event + XCB_SCREENSAVER_NOTIFY);
  if (QCoreApplication* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

TXScreenSaverWatch::~TXScreenSaverWatch() {
  if (!notifyEvent_) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  xcb_screensaver_select_input(c_, root_, 0);
  xcb_flush(c_);
}

bool TXScreenSaverWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  auto* ev = static_cast<xcb_generic_event_t*>(message);
  // The top bit only marks events sent by another client, so masking it lets those match too.
  if ((ev->response_type & 0x7F) != notifyEvent_) return false;
  const bool on = SaverShows(reinterpret_cast<xcb_screensaver_notify_event_t*>(ev)->state);
  // A switch between on and cycle counts as no change, since both show.
  if (on == on_) return false;
  on_ = on;
  TraceMark(on ? "screen-saver-on" : "screen-saver-off");
  if (changed_) changed_(on);
  return false;
}

}  // namespace capyra
