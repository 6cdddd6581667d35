#include "platform/XCatchHost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

namespace capyra {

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
  if (window_) pacer_ = std::make_unique<TXPresentPacer>(c_, window_);
}

TXCatchHost::~TXCatchHost() {
  if (!c_) return;
  pacer_.reset();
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

bool TXCatchHost::WaitFrame() { return pacer_ && pacer_->WaitFrame(); }

}  // namespace capyra
