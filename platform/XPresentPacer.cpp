/*
 * Paces a thread to the display through X Present. The constructor checks for Present 1.0 and
 * routes CompleteNotify events for the window into a special-event queue of their own. WaitFrame
 * sends a NotifyMSC request with a fresh serial, then blocks until one of four things happens: the
 * matching completion arrives, the timeout passes, the connection fails, or Interrupt signals the
 * eventfd. Only its own completion makes WaitFrame answer true. The destructor deselects the
 * events and unregisters the queue while the connection still works.
 */
#include "platform/XPresentPacer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/present.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace capyra {

namespace {
// A frame that does not come within this time counts as no frame clock for the wait.
constexpr int kFrameTimeoutMs = 100;
}  // namespace

TXPresentPacer::TXPresentPacer(xcb_connection_t* connection, xcb_window_t window) : c_(connection), window_(window) {
  // Made before any check, so Interrupt has an fd to write to even when the pacer ends up without
  // a frame clock.
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!c_ || !window_ || xcb_connection_has_error(c_)) return;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_present_id);
  if (!ext || !ext->present) return;
  auto* version = xcb_present_query_version_reply(c_, xcb_present_query_version(c_, 1, 0), nullptr);
  if (!version) return;
  std::free(version);
  eventId_ = xcb_generate_id(c_);
  // Checked, so a bad window shows up here as an error; special_ then stays null and WaitFrame
  // answers false at once.
  xcb_generic_error_t* e = xcb_request_check(
      c_, xcb_present_select_input_checked(c_, eventId_, window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
  if (e) {
    std::free(e);
    return;
  }
  // From here on, events carrying eventId_ go to this queue and are never returned by
  // xcb_poll_for_event.
  special_ = xcb_register_for_special_xge(c_, &xcb_present_id, eventId_, nullptr);
}

TXPresentPacer::~TXPresentPacer() {
  if (special_ && !xcb_connection_has_error(c_)) {
    xcb_present_select_input(c_, eventId_, window_, 0);
    xcb_unregister_for_special_event(c_, special_);
    xcb_flush(c_);
  }
  if (wakeFd_ >= 0) close(wakeFd_);
}

void TXPresentPacer::Interrupt() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
}

bool TXPresentPacer::WaitFrame() {
  if (!special_) return false;
  // A new serial for each wait means that a completion still on its way from an earlier wait that
  // timed out does not end this one.
  const uint32_t serial = ++serial_;
  // Divisor 1, remainder 0: complete at the next frame.
  xcb_present_notify_msc(c_, window_, serial, 0, 1, 0);
  xcb_flush(c_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameTimeoutMs);
  for (;;) {
    while (xcb_generic_event_t* ev = xcb_poll_for_special_event(c_, special_)) {
      auto* done = reinterpret_cast<xcb_present_complete_notify_event_t*>(ev);
      const bool ours = done->event_type == XCB_PRESENT_COMPLETE_NOTIFY && done->serial == serial;
      std::free(ev);
      if (ours) return true;
    }
    // Errors of the notify requests (a window going away) land in the normal queue.
    while (xcb_generic_event_t* other = xcb_poll_for_event(c_)) std::free(other);
    if (xcb_connection_has_error(c_)) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    poll(fds, wakeFd_ >= 0 ? 2 : 1, static_cast<int>(left.count()));
    if (wakeFd_ >= 0 && (fds[1].revents & POLLIN)) {
      uint64_t count;
      // One read resets the eventfd's counter to zero however many Interrupt calls added to it, so
      // the next wait is not cut short by an old signal.
      [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
      return false;
    }
  }
}

}  // namespace capyra
