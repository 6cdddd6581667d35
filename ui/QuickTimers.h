#pragma once
// TQuickTimerParasite relays the shared animation timer's ticks to another thread's
// message queue: on the timer thread it posts one tick message (or counts a skipped tick
// while one is still queued); the owning thread's loop hands every message to Handle.
#include <atomic>
#include <cstdint>
#include <functional>

#include "ui/QuickAnimTimers.h"
#include "ui/ThreadMessageQueue.h"

namespace capyra {

class TQuickTimerParasite {
 public:
  explicit TQuickTimerParasite(TThreadMessageQueue& target) : target_(target) {}
  TQuickTimerParasite(const TQuickTimerParasite&) = delete;
  TQuickTimerParasite& operator=(const TQuickTimerParasite&) = delete;

  std::function<void(TQuickTimerParasite&)> OnTimer;
  int32_t Interval = 100;

  void Attach(TSharedAnimTimer& timer);
  void Detach(TSharedAnimTimer& timer);
  // Owning thread: consumes this parasite's tick messages (true), runs OnTimer for them.
  bool Handle(const TThreadMessage& m);
  // While OnTimer runs: the ticks skipped before this one.
  int32_t SkippedTicks() const { return current_; }
  int32_t FramesElapsed() const { return current_ + 1; }

 private:
  static void ThreadTick(void* self);

  TThreadMessageQueue& target_;
  std::atomic<bool> pending_{false};
  std::atomic<int32_t> skipped_{0};
  int32_t current_ = 0;
};

}  // namespace capyra
