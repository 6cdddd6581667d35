#include "platform/wayland/WlCatchHost.h"

#include <sys/resource.h>
#include <unistd.h>

#include "platform/wayland/WlSeatInput.h"

namespace capyra {

bool TWlCatchHost::ReadPointer(TPoint& screen) { return seat_.ReadPointer(screen); }

void TWlCatchHost::Invalidate(const TRect& r) {
  if (invalidate_ && !r.IsEmpty()) invalidate_(r, false);
}

void TWlCatchHost::InvalidateAll() {
  if (invalidate_) invalidate_(TRect{}, true);
}

void TWlCatchHost::RaiseWorkerPriority() {
  // As on X11: one step up where the system allows it, else normal priority.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1);
}

}  // namespace capyra
