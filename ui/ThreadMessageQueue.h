#pragma once
// A thread's own message queue: any thread posts, the owning thread waits and takes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace capyra {

// Message numbers of the framework.
constexpr uint32_t kMsgAnimTick = 0x8FFC;   // an animation tick
constexpr uint32_t kMsgDeferredFree = 0xB021;
constexpr uint32_t kMsgQuit = 0x0012;

struct TThreadMessage {
  uint32_t Msg = 0;
  void* Param = nullptr;
  int32_t Value = 0;
};

class TThreadMessageQueue {
 public:
  void Post(const TThreadMessage& m) {
    {
      std::lock_guard<std::mutex> l(m_);
      queue_.push_back(m);
    }
    cv_.notify_one();
  }
  // Waits for the next message.
  TThreadMessage Get() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait(l, [this] { return !queue_.empty(); });
    TThreadMessage m = queue_.front();
    queue_.pop_front();
    return m;
  }
  size_t Pending() {
    std::lock_guard<std::mutex> l(m_);
    return queue_.size();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<TThreadMessage> queue_;
};

}  // namespace capyra
