#pragma once
// A desktop for the overlay worker: a settable pointer, a record of repaint requests and
// a frame clock that can be switched off.
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "capture/CatchHost.h"

namespace capyra {

class TFakeCatchHost : public TCatchHost {
 public:
  bool ReadPointer(TPoint& screen) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (!pointerReadable) return false;
    screen = pointer;
    return true;
  }
  void Invalidate(const TRect& r) override {
    std::lock_guard<std::mutex> lock(mutex);
    rects.push_back(r);
  }
  void InvalidateAll() override { wholeViewRepaints.fetch_add(1); }
  bool WaitFrame() override {
    waits.fetch_add(1);
    if (!frameClock) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  void RaiseWorkerPriority() override {
    std::lock_guard<std::mutex> lock(mutex);
    priorityRaisedOn.push_back(std::this_thread::get_id());
    framesWhenRaised = frameCounter ? frameCounter->load() : -1;
  }

  std::mutex mutex;
  TPoint pointer;
  bool pointerReadable = true;
  std::vector<TRect> rects;
  std::atomic<int> wholeViewRepaints{0};
  std::atomic<int> waits{0};
  std::atomic<bool> frameClock{true};
  // Threads that asked for the higher priority, and the frame count each saw then (when
  // FrameCounter is set).
  std::vector<std::thread::id> priorityRaisedOn;
  const std::atomic<int32_t>* frameCounter = nullptr;
  int32_t framesWhenRaised = -1;
};

}  // namespace capyra
