#pragma once
// A frame clock for the timer tests: frames are released one by one by the test, and
// posted ticks wait in a queue the test dispatches by hand, like a busy main thread.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "ui/QuickAnimTimers.h"

namespace capyra {

using namespace std::chrono_literals;

// A frame clock the test releases frame by frame; it also tells when the timer thread is
// back waiting, so every tick has completed by then.
class TFakePacer : public TFramePacer {
 public:
  bool WaitFrame() override {
    std::unique_lock<std::mutex> l(m_);
    ++waits_;
    inWait_ = true;
    cv_.notify_all();
    cv_.wait(l, [this] { return frames_ > 0 || interrupted_; });
    inWait_ = false;
    if (interrupted_) {
      interrupted_ = false;
      return false;
    }
    --frames_;
    ++consumed_;
    return true;
  }
  void Interrupt() override {
    std::lock_guard<std::mutex> l(m_);
    interrupted_ = true;
    cv_.notify_all();
  }
  // Releases n frames and waits until the thread has taken them all, ticked, and waits for
  // the next one.
  bool Frames(int n) {
    std::unique_lock<std::mutex> l(m_);
    const int target = consumed_ + n;
    frames_ += n;
    cv_.notify_all();
    return cv_.wait_for(l, 2s, [&] { return consumed_ >= target && inWait_; });
  }
  // Releases n frames without waiting.
  void Release(int n) {
    std::lock_guard<std::mutex> l(m_);
    frames_ += n;
    cv_.notify_all();
  }
  int Waits() {
    std::lock_guard<std::mutex> l(m_);
    return waits_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int frames_ = 0, waits_ = 0, consumed_ = 0;
  bool inWait_ = false, interrupted_ = false;
};

// Posted ticks land in a queue the test dispatches by hand, like a busy main thread.
class TFakeHost : public TAnimTimerHost {
 public:
  void PostTick(TSharedAnimTimer&, int32_t skipped) override {
    std::lock_guard<std::mutex> l(m);
    queue.push_back(skipped);
  }
  void RemovePendingTicks() override {
    std::lock_guard<std::mutex> l(m);
    queue.clear();
  }
  TDisplayTiming ReadTiming() override { return TDisplayTiming{60, 1, 60}; }
  TFramePacer* Pacer() override { return &pacer; }

  std::vector<int32_t> Take() {
    std::lock_guard<std::mutex> l(m);
    std::vector<int32_t> r(queue.begin(), queue.end());
    queue.clear();
    return r;
  }

  TFakePacer pacer;
  std::mutex m;
  std::deque<int32_t> queue;
};

}  // namespace capyra
