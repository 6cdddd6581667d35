#include "platform/XCatchHost.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

namespace capyra {

TXCatchHost::TXCatchHost(xcb_window_t window, TInvalidate invalidate)
    : window_(window), invalidate_(std::move(invalidate)) {
  if (connection_.Get() && window_) pacer_ = std::make_unique<TXPresentPacer>(connection_.Get(), window_);
}

// The pacer goes before the connection it uses (members go in reverse order).
TXCatchHost::~TXCatchHost() = default;

bool TXCatchHost::ReadPointer(TPoint& screen) {
  xcb_connection_t* c = connection_.Get();
  if (!c) return false;
  auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_.Root()), nullptr);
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
