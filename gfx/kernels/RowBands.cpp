#include "gfx/kernels/RowBands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace capyra {

namespace {

using TChunkFn = std::function<void(int32_t first, int32_t last, int32_t chunk)>;

// Chunks per shared task: enough that the caller is never left waiting long for the
// helper's last one.
constexpr int32_t kChunks = 64;

// CAPYRA_ROW_BAND_PIXELS overrides the default threshold (0 keeps every operation on
// the calling thread).
int64_t StartThreshold() {
  if (const char* v = std::getenv("CAPYRA_ROW_BAND_PIXELS")) {
    char* end = nullptr;
    const long long n = std::strtoll(v, &end, 10);
    if (end != v && n >= 0) return n;
  }
  return 512 * 1024;
}

std::atomic<int64_t> g_threshold{StartThreshold()};

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// One helper thread, started on first use, serving one caller at a time. The rows are
// cut into chunks that both threads take in turn, so the caller never waits for a
// helper that the system has not scheduled yet: if the helper has not picked the task
// up when the caller runs out of chunks, the task is withdrawn and the caller has done
// it all.
//
// Overlay frames and captures come in bursts, and a thread that has gone to sleep takes
// tens of microseconds to wake (more on virtual machines), so the helper keeps looking
// for work for a short while after each task before it sleeps. The caller spins for the
// helper's last chunk instead of sleeping, as a chunk is a small fraction of the task.
class BandHelper {
 public:
  ~BandHelper() {
    stop_.store(true);
    {
      std::lock_guard<std::mutex> lock(m_);
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Runs chunk(first, last, index) over `chunks` equal chunks of [0, rows) on both
  // threads; false, having run nothing, when another caller holds the helper or no thread
  // can be started. An exception from a chunk is rethrown here once every chunk is done.
  bool TryRun(const TChunkFn& chunk, int32_t rows, int32_t chunks) {
    std::unique_lock<std::mutex> owner(caller_, std::try_to_lock);
    if (!owner.owns_lock() || !EnsureStarted()) return false;
    task_ = &chunk;
    rows_ = rows;
    chunks_ = std::min<int32_t>(rows, chunks);
    error_ = nullptr;
    next_.store(0, std::memory_order_relaxed);
    // Sequentially consistent with the helper's announcement that it is going to sleep:
    // either it sees the task, or this thread sees it asleep and wakes it.
    state_.store(kPosted);
    if (sleeping_.load()) {
      { std::lock_guard<std::mutex> lock(m_); }
      cv_.notify_one();
    }
    RunChunks();
    int32_t expected = kPosted;
    if (!state_.compare_exchange_strong(expected, kIdle)) {
      // The helper took the task and is finishing its last chunk. Should it have been
      // preempted, stop spinning after a while and give the processor up instead.
      for (int spins = 0; state_.load(std::memory_order_acquire) != kIdle; ++spins) {
        if (spins < kCallerSpins) {
          CpuRelax();
        } else {
          std::this_thread::yield();
        }
      }
    }
    task_ = nullptr;
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return true;
  }

 private:
  static constexpr int32_t kIdle = 0, kPosted = 1, kRunning = 2;
  static constexpr std::chrono::microseconds kStayAwake{1000};
  // Pauses (tens of nanoseconds each) the caller spends waiting for the helper's last
  // chunk before it yields instead.
  static constexpr int kCallerSpins = 4096;

  void RunChunks() {
    for (;;) {
      const int32_t c = next_.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks_) return;
      const int64_t first = int64_t{rows_} * c / chunks_, last = int64_t{rows_} * (c + 1) / chunks_;
      try {
        (*task_)(static_cast<int32_t>(first), static_cast<int32_t>(last), c);
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorLock_);
        if (!error_) error_ = std::current_exception();
      }
    }
  }

  bool EnsureStarted() {
    if (thread_.joinable()) return true;
    try {
      thread_ = std::thread([this] { Loop(); });
    } catch (...) {
      return false;
    }
    return true;
  }

  // Claims a posted task; false when there is none.
  bool Claim() {
    int32_t expected = kPosted;
    return state_.load(std::memory_order_relaxed) == kPosted &&
           state_.compare_exchange_strong(expected, kRunning, std::memory_order_acquire);
  }

  bool AwaitTask() {
    const auto until = std::chrono::steady_clock::now() + kStayAwake;
    for (int spins = 1;; ++spins) {
      if (stop_.load(std::memory_order_relaxed)) return false;
      if (Claim()) return true;
      if (spins % 256 == 0 && std::chrono::steady_clock::now() >= until) break;
      CpuRelax();
    }
    std::unique_lock<std::mutex> lock(m_);
    sleeping_.store(true);
    for (;;) {
      if (stop_.load()) break;
      if (state_.load() == kPosted) {
        lock.unlock();
        if (Claim()) {
          sleeping_.store(false);
          return true;
        }
        lock.lock();  // withdrawn by the caller meanwhile
        continue;
      }
      cv_.wait(lock);
    }
    sleeping_.store(false);
    return false;
  }

  void Loop() {
    while (AwaitTask()) {
      RunChunks();
      state_.store(kIdle, std::memory_order_release);
    }
  }

  std::mutex caller_;
  std::mutex m_;
  std::condition_variable cv_;
  const TChunkFn* task_ = nullptr;
  std::mutex errorLock_;
  std::exception_ptr error_;
  int32_t rows_ = 0, chunks_ = 0;
  std::atomic<int32_t> next_{0};
  std::atomic<int32_t> state_{kIdle};
  std::atomic<bool> sleeping_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

BandHelper& Helper() {
  static BandHelper helper;
  return helper;
}

bool TwoCores() {
  static const bool two = std::thread::hardware_concurrency() >= 2;
  return two;
}

}  // namespace

void ForRowBands(int32_t rows, int64_t rowPixels, const std::function<void(int32_t, int32_t)>& band) {
  if (rows <= 0) return;
  const int64_t threshold = g_threshold.load(std::memory_order_relaxed);
  if (rows >= 2 && threshold > 0 && TwoCores() && int64_t{rows} * rowPixels >= threshold) {
    const TChunkFn chunk = [&band](int32_t first, int32_t last, int32_t) { band(first, last); };
    if (Helper().TryRun(chunk, rows, kChunks)) return;
  }
  band(0, rows);
}

bool TryShareHalves(int32_t rows, const std::function<void(int32_t, int32_t, int32_t)>& half) {
  if (rows < 2 || !TwoCores()) return false;
  return Helper().TryRun(half, rows, 2);
}

void SetRowBandThreshold(int64_t pixels) { g_threshold.store(pixels, std::memory_order_relaxed); }

int64_t RowBandThreshold() { return g_threshold.load(std::memory_order_relaxed); }

}  // namespace capyra
