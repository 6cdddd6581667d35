/*
 * Relays the shared animation timer's ticks to an owning thread's queue. The timer thread posts
 * one tick while none is pending and counts the ticks after it, and Handle runs OnTimer with that
 * count.
 */
#include "ui/QuickTimers.h"

namespace capyra {

void TQuickTimerParasite::Attach(TSharedAnimTimer& timer) {
  Interval = timer.Interval();
  timer.SubscribeThread(&TQuickTimerParasite::ThreadTick, this);
}

void TQuickTimerParasite::Detach(TSharedAnimTimer& timer) { timer.UnsubscribeThreadAll(this); }

void TQuickTimerParasite::ThreadTick(void* self) {
  auto* p = static_cast<TQuickTimerParasite*>(self);
  if (p->pending_.load()) {
    p->skipped_.fetch_add(1);
    return;
  }
  p->pending_.store(true);
  p->target_.Post(TThreadMessage{kMsgAnimTick, p, p->skipped_.exchange(0)});
}

bool TQuickTimerParasite::Handle(const TThreadMessage& m) {
  if (m.Msg != kMsgAnimTick || m.Param != this) return false;
  current_ = m.Value;
  if (OnTimer) OnTimer(*this);
  // This is cleared only after OnTimer returns, so ticks that arrive while it runs count as
  // skipped.
  pending_.store(false);
  current_ = 0;
  return true;
}

}  // namespace capyra
