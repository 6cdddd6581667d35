#pragma once
// When the row scheduler keeps work on the calling thread because the helper was late:
// the rule alone, on times handed in (nanoseconds of a steady clock), so that it can be
// checked case by case without a clock.
#include <atomic>
#include <cstdint>

namespace capyra {

// Times of one shared task, as the caller saw them.
struct TSharedTaskTimes {
  int64_t Start = 0;  // the caller posted the task
  int64_t Ran = 0;  // the caller ran out of chunks
  int32_t CallerChunks = 1;  // chunks the caller did meanwhile
  int64_t HelperChunkStart = 0;  // the helper began the chunk it was on when the caller ran out
  int64_t Done = 0;  // that chunk ended
};

// Slack for the processor's own hiccups (interrupts, the hypervisor): far below the time
// slice another process takes when the system preempts the helper.
inline constexpr int64_t kHelperLateSlackNs = 50'000;

// Whether the system took the helper's processor away while the caller waited for it: the
// caller waited at all, and the helper's own chunk, timed from its own start (so that a
// helper woken late, which merely takes fewer chunks, is not blamed), took much longer
// than the caller's chunks did.
bool HelperWasLate(const TSharedTaskTimes& t);

// Keeps sharing off for a while after a late helper. The first pause is short and each
// late helper that follows doubles it (up to a second); every few tasks shared on time
// halve it again. On a busy machine, where the helper is late every few tasks, the pause
// soon stays near a second and costs one late chunk a second at most; on a quiet one a
// late helper is a rare accident that switches sharing off for a few milliseconds only.
// Paused may be asked from any thread; Late and OnTime come from the one caller holding
// the helper.
class TRowSharingPause {
 public:
  static constexpr int64_t kMinPauseNs = 8'000'000;
  static constexpr int64_t kMaxPauseNs = 1'000'000'000;
  // Tasks shared on time in a row that halve the pause.
  static constexpr int32_t kOnTimeRun = 4;

  bool Paused(int64_t now) const { return now < until_.load(std::memory_order_relaxed); }
  void Late(int64_t now);
  void OnTime();
  // The pause the next late helper starts.
  int64_t NextPause() const { return pause_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int64_t> until_{INT64_MIN};
  std::atomic<int64_t> pause_{kMinPauseNs};
  std::atomic<int32_t> onTime_{0};
};

}  // namespace capyra
