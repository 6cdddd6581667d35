#include "platform/XCatchHost.h"

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/present.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>

namespace capyra {

namespace {
// A frame that does not come within this time counts as no frame clock for the tick.
constexpr int kFrameTimeoutMs = 100;
}  // namespace

TXCatchHost::TXCatchHost(xcb_window_t window, TInvalidate invalidate)
    : window_(window), invalidate_(std::move(invalidate)) {
  c_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c_)) {
    xcb_disconnect(c_);
    c_ = nullptr;
    return;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  root_ = it.rem ? it.data->root : 0;
  if (!window_) return;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_present_id);
  if (!ext || !ext->present) return;
  auto* version = xcb_present_query_version_reply(c_, xcb_present_query_version(c_, 1, 0), nullptr);
  if (!version) return;
  std::free(version);
  eventId_ = xcb_generate_id(c_);
  xcb_generic_error_t* e = xcb_request_check(
      c_, xcb_present_select_input_checked(c_, eventId_, window_, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
  if (e) {
    std::free(e);
    return;
  }
  special_ = xcb_register_for_special_xge(c_, &xcb_present_id, eventId_, nullptr);
}

TXCatchHost::~TXCatchHost() {
  if (!c_) return;
  if (special_) {
    xcb_present_select_input(c_, eventId_, window_, 0);
    xcb_unregister_for_special_event(c_, special_);
  }
  xcb_disconnect(c_);
}

bool TXCatchHost::ReadPointer(TPoint& screen) {
  if (!c_) return false;
  auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
  if (!reply) return false;
  const bool onThisScreen = reply->same_screen;
  screen = TPoint{reply->root_x, reply->root_y};
  std::free(reply);
  return onThisScreen;
}

void TXCatchHost::Invalidate(const TRect& r) {
  if (invalidate_ && !r.IsEmpty()) invalidate_(r, false);
}

void TXCatchHost::InvalidateAll() {
  if (invalidate_) invalidate_(TRect{}, true);
}

void TXCatchHost::RaiseWorkerPriority() {
  // Niceness is per thread on Linux. Unprivileged processes may not go below 0: the call
  // fails and the thread stays at normal priority.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1);
}

bool TXCatchHost::WaitFrame() {
  if (!special_) return false;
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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace capyra
