/*
 * Runs the shared animation clock. A timer thread, sized from the display timing, sleeps and then
 * waits on the frame pacer; on each wake it either posts one tick to the main thread or, when the
 * previous post has not been dispatched yet, counts the wake as skipped. Dispatch on the main
 * thread calls the main-list subscribers and clears the pending flag, so at most one tick is
 * queued at a time. Thread-side subscribers run on every wake, under lock_. Start and Stop pair
 * around the single thread, and the listener count lets that thread sleep while nobody is
 * subscribed.
 */
#include "ui/QuickAnimTimers.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace capyra {

namespace {
// Fallback frame length when the display gives no usable timing.
constexpr double kSixtyHzFrameMs = 16.666666666666668;

// Under the default rounding mode std::nearbyint rounds to the nearest integer, with ties to even.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Process-wide state. Release clears sharedTimer when that timer destroys itself.
TAnimTimerHost* sharedHost = nullptr;
TSharedAnimTimer* sharedTimer = nullptr;
}  // namespace

void SetSharedAnimTimerHost(TAnimTimerHost* host) { sharedHost = host; }

// The first call creates the timer with its one initial reference and starts a thread, which
// sleeps until a listener appears. Later calls add a reference, so each call needs one Release.
TSharedAnimTimer* SharedAnimTimer() {
  if (sharedTimer) {
    sharedTimer->AddRef();
    return sharedTimer;
  }
  if (!sharedHost) return nullptr;
  sharedTimer = new TSharedAnimTimer(*sharedHost);
  sharedTimer->Start();
  return sharedTimer;
}

// Example with a 60 Hz clock and extra 1: n is 2, p is 2*1000/60 = 33 and basePeriod is 16. 33
// lies within 16..40, so 33 is returned. A 240 Hz clock gives 4, which is doubled to 8. A 30 Hz
// clock gives 33 > 20, which is rejected, so the mode rate is used instead.
int32_t MeasureFramePeriod(int32_t extra, const TDisplayTiming& timing, int32_t& basePeriod) {
  const int64_t n = static_cast<int64_t>(extra) + 1;
  basePeriod = 0;
  int64_t p = 0;
  if (timing.ClockNumerator > 0 && timing.ClockDenominator > 0) {
    p = n * 1000 * timing.ClockDenominator / timing.ClockNumerator;
    // One frame's length, so that a plan of several frames sleeps the frames before the last.
    basePeriod = static_cast<int32_t>(int64_t{1000} * timing.ClockDenominator / timing.ClockNumerator);
    if (p > 0) {
      while (p < 8 * n) p *= 2;
      // A frame longer than 20 ms after doubling is not a plausible clock.
      if (p > 20 * n) p = 0;
    }
  }
  if (p > 0) return static_cast<int32_t>(p);
  // Mode rates of 120 Hz or more are halved into the 60..119 range. For example, 144 becomes 72,
  // and n=1 gives -round(13.89 - 0.5) = -13.
  if (timing.ModeHz >= 50) {
    int32_t f = timing.ModeHz;
    while (f >= 120) f /= 2;
    return -RoundHalfEven(1000.0 / f * static_cast<double>(n) - 0.5);
  }
  // Without any timing, 60 Hz is assumed: n=1 gives -round(16.17) = -16.
  return -RoundHalfEven(static_cast<double>(n) * kSixtyHzFrameMs - 0.5);
}

TSharedAnimTimer::TSharedAnimTimer(TAnimTimerHost& host) : host_(host) {}

TSharedAnimTimer::~TSharedAnimTimer() { Stop(); }

// The thread is restarted because Start derives the sleep plan from the interval. Stop drops
// pending ticks through the host, which that host expects on the main thread.
void TSharedAnimTimer::SetInterval(int32_t ms) {
  if (ms == interval_.load()) return;
  // A thread that ran keeps running: thread-side subscribers may be waiting for it.
  const bool hadThread = thread_.joinable();
  Stop();
  interval_.store(ms);
  if (running_ || hadThread) Start();
}

void TSharedAnimTimer::Release() {
  if (--refCount_ > 0) return;
  // Clearing the pointer makes the next SharedAnimTimer call create a new timer rather than hand
  // out a deleted one.
  if (sharedTimer == this) sharedTimer = nullptr;
  delete this;
}

void TSharedAnimTimer::Restart() {
  if (!running_) return;
  Stop();
  Start();
}

int32_t TSharedAnimTimer::Subscribe(TTickProc proc, void* owner) {
  const TTickSubscriber s{proc, owner};
  for (const TTickSubscriber& e : mainSubscribers_)
    if (e == s) return 2;
  mainSubscribers_.push_back(s);
  ListenersChanged(1);
  SetRunning(true);
  if (running_) return 1;
  // The thread failed to start. Each entry with an owner gives its listener count back, and the
  // list is dropped so that no subscriber waits on a clock that never ticks.
  int32_t live = 0;
  for (const TTickSubscriber& e : mainSubscribers_) live += e.Owner != nullptr;
  ListenersChanged(-live);
  mainSubscribers_.clear();
  mainSubscribers_.shrink_to_fit();
  return 0;
}

// Order is not kept: the last entry moves into slot i. Callers that scan backwards have already
// visited it.
bool TSharedAnimTimer::RemoveFrom(std::vector<TTickSubscriber>& list, size_t i) {
  list[i] = list.back();
  list.pop_back();
  return true;
}

bool TSharedAnimTimer::Unsubscribe(TTickProc proc, void* owner) {
  const TTickSubscriber s{proc, owner};
  for (size_t i = 0; i < mainSubscribers_.size(); ++i) {
    // An entry whose owner is null never matches here.
    if (!(mainSubscribers_[i] == s) || owner == nullptr) continue;
    ListenersChanged(-1);
    if (dispatching_ != 0) {
      // Entries being iterated must not shift: clear now, remove after the dispatch.
      mainSubscribers_[i].Owner = nullptr;
      dispatching_ = -1;
    } else {
      RemoveFrom(mainSubscribers_, i);
    }
    return true;
  }
  return false;
}

bool TSharedAnimTimer::UnsubscribeAll(void* owner) {
  if (owner == nullptr) return false;
  bool any = false;
  for (size_t i = mainSubscribers_.size(); i-- > 0;) {
    if (mainSubscribers_[i].Owner != owner) continue;
    any = true;
    ListenersChanged(-1);
    if (dispatching_ != 0) {
      mainSubscribers_[i].Owner = nullptr;
      dispatching_ = -1;
    } else {
      RemoveFrom(mainSubscribers_, i);
    }
  }
  return any;
}

void TSharedAnimTimer::SubscribeThread(TTickProc proc, void* owner) {
  {
    std::lock_guard<std::mutex> l(lock_);
    threadSubscribers_.push_back({proc, owner});
  }
  ListenersChanged(1);
}

bool TSharedAnimTimer::UnsubscribeThread(TTickProc proc, void* owner) {
  bool found = false;
  {
    std::lock_guard<std::mutex> l(lock_);
    for (size_t i = 0; i < threadSubscribers_.size(); ++i) {
      if (threadSubscribers_[i] == TTickSubscriber{proc, owner}) {
        found = RemoveFrom(threadSubscribers_, i);
        break;
      }
    }
  }
  if (found) ListenersChanged(-1);
  return found;
}

void TSharedAnimTimer::UnsubscribeThreadAll(void* owner) {
  int32_t removed = 0;
  {
    std::lock_guard<std::mutex> l(lock_);
    for (size_t i = threadSubscribers_.size(); i-- > 0;) {
      if (threadSubscribers_[i].Owner != owner) continue;
      RemoveFrom(threadSubscribers_, i);
      ++removed;
    }
  }
  if (removed) ListenersChanged(-removed);
}

// Only an increase wakes the thread. After a decrease the thread notices at its next wait.
// Notifying under wakeLock_ keeps a Run thread that is between checking its predicate and blocking
// from missing the wake.
void TSharedAnimTimer::ListenersChanged(int32_t delta) {
  if (delta == 0) return;
  const int32_t now = listeners_.fetch_add(delta) + delta;
  if (now > 0 && delta > 0) {
    std::lock_guard<std::mutex> l(wakeLock_);
    wake_.notify_all();
  }
}

// With the default interval of -1, two frames are measured. A 60 Hz clock gives c=33 and base 16,
// and the interval becomes 33. Then k=round(33/16)=2, and the plan is 16 + 8 = 24: each wait
// sleeps 24 ms and then waits for the next frame. An interval of 50 gives k=3 and a plan of 40.
bool TSharedAnimTimer::Start() {
  Stop();
  ResetSkipped();
  const TDisplayTiming timing = host_.ReadTiming();
  int32_t c;
  if (interval_.load() > 0) {
    c = MeasureFramePeriod(0, timing, basePeriod_);
  } else {
    c = MeasureFramePeriod(-interval_.load(), timing, basePeriod_);
    interval_.store(std::abs(c));
  }
  if (c < 0) {
    // No frame clock: plain sleeps of the interval (the measured frame when it was asked for).
    sleepPlan_.store(-interval_.load());
  } else {
    const int32_t b = std::max(basePeriod_, 1);
    const int32_t k = RoundHalfEven(static_cast<double>(std::abs(interval_.load())) / b);
    int32_t plan = (k - 1) * basePeriod_;
    sleepPlan_.store(plan > 0 ? plan + basePeriod_ / 2 : 0);
  }
  {
    std::lock_guard<std::mutex> l(wakeLock_);
    // Reset before the thread exists, so the thread does not see the previous Stop's flag and exit
    // at once.
    terminated_ = false;
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // running_ then stays false through SetRunning.
    return false;
  }
  return true;
}

// The pacer is interrupted so that a thread blocked in WaitFrame returns and can be joined.
// posted_ is cleared because the dropped tick never reaches Dispatch; otherwise every later tick
// would count as skipped.
void TSharedAnimTimer::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> l(wakeLock_);
      terminated_ = true;
    }
    wake_.notify_all();
    if (TFramePacer* pacer = host_.Pacer()) pacer->Interrupt();
    thread_.join();
  }
  host_.RemovePendingTicks();
  posted_.store(false);
  ResetSkipped();
}

void TSharedAnimTimer::SetRunning(bool on) {
  if (on == running_) return;
  if (on) {
    posted_.store(false);
    running_ = Start();
  } else {
    Stop();
    running_ = false;
  }
}

bool TSharedAnimTimer::SleepFor(int32_t ms) {
  std::unique_lock<std::mutex> l(wakeLock_);
  // Returns false as soon as terminated_ is set, without waiting out the rest of the time.
  return !wake_.wait_for(l, std::chrono::milliseconds(ms), [this] { return terminated_; });
}

void TSharedAnimTimer::Run() {
  // Lowest priority: animation ticks never compete with real work.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
  for (;;) {
    {
      std::unique_lock<std::mutex> l(wakeLock_);
      // While the listener count is zero, the thread blocks here without ticking.
      wake_.wait(l, [this] { return terminated_ || listeners_.load() > 0; });
      if (terminated_) return;
    }
    Wait();
    {
      std::lock_guard<std::mutex> l(wakeLock_);
      // Rechecked because a Stop during Wait must not lead to one more tick.
      if (terminated_) return;
    }
    Tick();
  }
}

// A negative plan is a plain sleep. A positive plan sleeps the frames before the last, plus half a
// frame, and then waits for the pacer. Without a pacer, or when WaitFrame fails, the rest of the
// interval is slept instead, for example 33 - 24 = 9 ms.
void TSharedAnimTimer::Wait() {
  const int32_t plan = sleepPlan_.load();
  if (plan < 0) {
    SleepFor(-plan);
    return;
  }
  if (plan > 0 && !SleepFor(plan)) return;
  TFramePacer* pacer = host_.Pacer();
  if (!pacer || !pacer->WaitFrame()) {
    const int32_t interval = interval_.load();
    if (plan < interval) SleepFor(interval - plan);
  }
}

void TSharedAnimTimer::Tick() {
  if (posted_.load()) {
    skippedCount_.fetch_add(1);
  } else {
    // Marked before posting, so that a quick dispatch cannot clear it ahead of us.
    posted_.store(true);
    host_.PostTick(*this, skippedCount_.exchange(0));
  }
  std::lock_guard<std::mutex> l(lock_);
  // Walked backwards on the timer thread while holding lock_.
  for (size_t i = threadSubscribers_.size(); i-- > 0;) threadSubscribers_[i].Proc(threadSubscribers_[i].Owner);
}

// currentSkipped_ holds only during the dispatch. For example, with 2 skipped ticks and an
// interval of 16, ElapsedMs gives 48.
void TSharedAnimTimer::Dispatch(int32_t skipped) {
  currentSkipped_ = skipped;
  dispatching_ = 1;
  // Entries added during the dispatch wait for the next tick.
  const size_t n = mainSubscribers_.size();
  // The size is checked again because Subscribe's failure path can empty the list while it is
  // being walked.
  for (size_t i = 0; i < n && i < mainSubscribers_.size(); ++i) {
    const TTickSubscriber s = mainSubscribers_[i];
    if (s.Owner) s.Proc(s.Owner);
  }
  // Unsubscribes during the walk only nulled their owners. The nulled entries are dropped here.
  if (dispatching_ < 0) {
    for (size_t i = mainSubscribers_.size(); i-- > 0;)
      if (!mainSubscribers_[i].Owner) RemoveFrom(mainSubscribers_, i);
  }
  dispatching_ = 0;
  // Cleared last, so the next wake posts a new tick instead of counting a skip.
  posted_.store(false);
  currentSkipped_ = 0;
}

}  // namespace capyra
