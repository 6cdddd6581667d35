#include "gfx/kernels/RowBands.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "gfx/kernels/RowSharingPause.h"

namespace capyra {

namespace {

using TChunkFn = std::function<void(int32_t first, int32_t last, int32_t chunk)>;
using TClock = std::chrono::steady_clock;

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
std::atomic<bool> g_backOff{true};

// Set while this thread runs a chunk of a shared task: an operation called from inside a
// band runs inline instead of asking for the helper again.
thread_local bool t_inTask = false;

class TInTask {
 public:
  TInTask() : outer_(std::exchange(t_inTask, true)) {}
  ~TInTask() { t_inTask = outer_; }

 private:
  bool outer_;
};

}  // namespace

TRowBandsOnThisThread::TRowBandsOnThisThread() : outer_(std::exchange(t_inTask, true)) {}
TRowBandsOnThisThread::~TRowBandsOnThisThread() { t_inTask = outer_; }

namespace {

bool TwoCores() {
  static const bool two = std::thread::hardware_concurrency() >= 2;
  return two;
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
class TBandHelper {
 public:
  ~TBandHelper() {
    stop_.store(true);
    {
      std::lock_guard<std::mutex> lock(m_);
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // Runs chunk(first, last, index) over `chunks` equal chunks of [0, rows) on both
  // threads; false, having run nothing, when another caller holds the helper, sharing is
  // paused, or no thread can be started. An exception from a chunk is rethrown here once
  // every chunk is done.
  bool TryRun(const TChunkFn& chunk, int32_t rows, int32_t chunks) {
    const int64_t start = Now();
    if (g_backOff.load(std::memory_order_relaxed) && pause_.Paused(start)) return false;
    if (owner_.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
      // Nested calls are turned away before they get here; one that arrives would wait
      // for itself.
      std::fputs("capyra: the row scheduler was entered again from its own task\n", stderr);
      std::abort();
    }
    if (taken_.exchange(true, std::memory_order_acquire)) return false;
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    struct TRelease {
      TBandHelper& h;
      ~TRelease() {
        h.task_ = nullptr;
        h.owner_.store(std::thread::id(), std::memory_order_relaxed);
        h.taken_.store(false, std::memory_order_release);
      }
    } release{*this};
    if (!EnsureStarted()) return false;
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
    const int32_t callerChunks = RunChunks(false);
    int32_t expected = kPosted;
    if (!state_.compare_exchange_strong(expected, kIdle)) {
      // The helper took the task and is finishing its last chunk. Should it have been
      // preempted, stop spinning after a while and give the processor up instead.
      const int64_t ran = Now();
      for (int spins = 0; state_.load(std::memory_order_acquire) != kIdle; ++spins) {
        if (spins < kCallerSpins) {
          _mm_pause();
        } else {
          std::this_thread::yield();
        }
      }
      const int64_t done = Now();
      const TSharedTaskTimes times{.Start = start,
                                   .Ran = ran,
                                   .CallerChunks = callerChunks,
                                   .HelperChunkStart = helperChunkStart_.load(std::memory_order_relaxed),
                                   .Done = done};
      if (!HelperWasLate(times)) {
        pause_.OnTime();
      } else if (g_backOff.load(std::memory_order_relaxed)) {
        // Switched off, a late helper leaves nothing behind that could pause a later task.
        pause_.Late(done);
      }
    }
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    return true;
  }

 private:
  static constexpr int32_t kIdle = 0, kPosted = 1, kRunning = 2;
  static constexpr std::chrono::microseconds kStayAwake{1000};
  // Pauses (tens of nanoseconds each) the caller spends waiting for the helper's last
  // chunk before it yields instead.
  static constexpr int kCallerSpins = 4096;

  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now().time_since_epoch()).count();
  }

  // Takes chunks until none is left; returns how many this thread did. The helper stamps
  // the start of each of its chunks, the caller's measure of whether it was late.
  int32_t RunChunks(bool onHelper) {
    TInTask inTask;
    for (int32_t done = 0;; ++done) {
      const int32_t c = next_.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks_) return done;
      if (onHelper) helperChunkStart_.store(Now(), std::memory_order_relaxed);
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
    const auto until = TClock::now() + kStayAwake;
    for (int spins = 1;; ++spins) {
      if (stop_.load(std::memory_order_relaxed)) return false;
      if (Claim()) return true;
      if (spins % 256 == 0 && TClock::now() >= until) break;
      _mm_pause();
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
      // From the claim on: a helper preempted before its first chunk kept the caller
      // waiting as much as one preempted inside it.
      helperChunkStart_.store(Now(), std::memory_order_relaxed);
      RunChunks(true);
      state_.store(kIdle, std::memory_order_release);
    }
  }

  std::atomic<bool> taken_{false};
  std::atomic<std::thread::id> owner_{};
  TRowSharingPause pause_;
  // Written by the helper, read by the caller after the helper's release of state_.
  std::atomic<int64_t> helperChunkStart_{0};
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

TBandHelper& Helper() {
  static TBandHelper helper;
  return helper;
}

// Whether this call may ask the helper at all.
bool MayShare(int32_t rows, int64_t cost) { return rows >= 2 && !t_inTask && RowSharingWanted(cost); }

}  // namespace

bool RowSharingWanted(int64_t cost) {
  const int64_t threshold = g_threshold.load(std::memory_order_relaxed);
  return threshold > 0 && cost >= threshold && TwoCores();
}

void ForRowBands(int32_t rows, int64_t cost, const std::function<void(int32_t, int32_t)>& band) {
  if (rows <= 0) return;
  if (MayShare(rows, cost)) {
    const TChunkFn chunk = [&band](int32_t first, int32_t last, int32_t) { band(first, last); };
    if (Helper().TryRun(chunk, rows, kChunks)) return;
  }
  band(0, rows);
}

void ForRowHalves(int32_t rows, int64_t cost, const std::function<void(int32_t, int32_t, int32_t)>& part) {
  if (rows <= 0) return;
  if (MayShare(rows, cost) && Helper().TryRun(part, rows, 2)) return;
  part(0, rows, 0);
}

void SetRowBandThreshold(int64_t pixels) { g_threshold.store(pixels, std::memory_order_relaxed); }

int64_t RowBandThreshold() { return g_threshold.load(std::memory_order_relaxed); }

void SetRowSharingBackOff(bool enabled) { g_backOff.store(enabled, std::memory_order_relaxed); }

}  // namespace capyra
