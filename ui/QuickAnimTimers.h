#pragma once
// TSharedAnimTimer: the one clock of every animation. A low-priority thread wakes once per
// displayed frame and posts one tick to the main thread; ticks that fall while one is still
// queued are counted and handed over with the next one, so subscribers keep real time when
// the main thread falls behind. Thread-side subscribers run on the timer thread itself.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/FramePacer.h"

namespace capyra {

// Refresh information of the display: the frame clock's own period when it has one, else
// the refresh rate of the current display mode.
struct TDisplayTiming {
  uint32_t ClockNumerator = 0;    // frame clock rate as a fraction (Hz), 0 = no clock timing
  uint32_t ClockDenominator = 0;
  int32_t ModeHz = 0;             // refresh rate of the display mode, 0 = unknown
};

// The length of (extra + 1) frames in ms: positive when it comes from the frame clock,
// negative (minus the length) when it is an estimate. BasePeriod receives the clock's one
// frame length (0 without one).
int32_t MeasureFramePeriod(int32_t extra, const TDisplayTiming& timing, int32_t& basePeriod);

class TSharedAnimTimer;

// What the timer needs from the desktop. PostTick is called on the timer thread; the tick
// must come back on the main thread as Timer.Dispatch(skipped).
class TAnimTimerHost {
 public:
  virtual ~TAnimTimerHost() = default;
  virtual void PostTick(TSharedAnimTimer& timer, int32_t skipped) = 0;
  // Main thread: drops ticks posted but not yet dispatched.
  virtual void RemovePendingTicks() = 0;
  virtual TDisplayTiming ReadTiming() = 0;
  // The frame clock, or none (plain sleeps).
  virtual TFramePacer* Pacer() = 0;
};

using TTickProc = void (*)(void* owner);

struct TTickSubscriber {
  TTickProc Proc = nullptr;
  void* Owner = nullptr;
  friend bool operator==(const TTickSubscriber&, const TTickSubscriber&) = default;
};

class TSharedAnimTimer {
 public:
  explicit TSharedAnimTimer(TAnimTimerHost& host);
  virtual ~TSharedAnimTimer();
  TSharedAnimTimer(const TSharedAnimTimer&) = delete;
  TSharedAnimTimer& operator=(const TSharedAnimTimer&) = delete;

  virtual int32_t SkippedTicks() const { return currentSkipped_; }
  virtual int32_t FramesElapsed() const { return currentSkipped_ + 1; }
  virtual int32_t ElapsedMs() const { return (currentSkipped_ + 1) * interval_; }
  virtual int32_t Interval() const { return interval_; }
  virtual void SetInterval(int32_t ms);
  // One reference less; at zero the timer destroys itself. Use only on heap timers.
  virtual void Release();
  virtual void Restart();
  virtual void ResetSkipped() { skippedCount_.store(0); }
  // 2 = already subscribed, 1 = subscribed and running, 0 = the thread failed to start
  // (every main-thread subscriber is then dropped).
  virtual int32_t Subscribe(TTickProc proc, void* owner);
  virtual bool Unsubscribe(TTickProc proc, void* owner);
  virtual bool UnsubscribeAll(void* owner);
  // Thread-side subscribers run on the timer thread with the list lock held; they must not
  // subscribe or unsubscribe thread-side themselves.
  virtual void SubscribeThread(TTickProc proc, void* owner);
  virtual bool UnsubscribeThread(TTickProc proc, void* owner);
  virtual void UnsubscribeThreadAll(void* owner);

  bool Start();
  void Stop();
  void SetRunning(bool on);
  void AddRef() { ++refCount_; }
  bool Running() const { return running_; }
  int32_t SleepPlan() const { return sleepPlan_; }
  bool HasThread() const { return thread_.joinable(); }

  // Main thread: one posted tick arrived, carrying the ticks skipped before it.
  void Dispatch(int32_t skipped);

 private:
  void Run();
  void Wait();
  void Tick();
  bool SleepFor(int32_t ms);  // false when told to stop
  void ListenersChanged(int32_t delta);
  static bool RemoveFrom(std::vector<TTickSubscriber>& list, size_t i);

  TAnimTimerHost& host_;
  std::atomic<int32_t> skippedCount_{0};
  std::atomic<bool> posted_{false};
  int32_t refCount_ = 1;
  bool running_ = false;
  std::mutex lock_;  // guards threadSubscribers_
  std::vector<TTickSubscriber> threadSubscribers_;
  std::vector<TTickSubscriber> mainSubscribers_;
  int32_t dispatching_ = 0;
  std::atomic<int32_t> interval_{-1};
  std::atomic<int32_t> sleepPlan_{-16};
  int32_t basePeriod_ = 0;
  int32_t currentSkipped_ = 0;

  // The thread sleeps, not ticks, while nobody listens on either list.
  std::atomic<int32_t> listeners_{0};
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool terminated_ = false;  // under wakeLock_
  std::thread thread_;
};

// The process-wide timer: the desktop layer installs the host once at start-up. The
// accessor creates and starts the timer on first use and adds one reference per call;
// without a host it answers none.
void SetSharedAnimTimerHost(TAnimTimerHost* host);
TSharedAnimTimer* SharedAnimTimer();

}  // namespace capyra
